#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Our stand-in for the vendor's web service (tools/localService), run on a free loopback port
// for the life of the object. The program is pointed at one of its scenarios through the
// setting "serviceBaseUrl"; what the service received is read back from its log.
class LocalWebService
{
public:
  LocalWebService();
  ~LocalWebService();
  LocalWebService(const LocalWebService&) = delete;
  LocalWebService& operator=(const LocalWebService&) = delete;

  bool isRunning() const { return m_port != 0; }
  qint64 processId() const { return m_process.processId(); }
  // The base address of a scenario, e.g. "http://127.0.0.1:PORT/ok/".
  QString base(const QString& scenario = QStringLiteral("ok")) const;
  // Makes `scenario` the program's service base address.
  void use(const QString& scenario = QStringLiteral("ok")) const;

  // Every request received so far, oldest first: "method", "path", "headers", "body" and, for
  // a form post, "form" (the decoded pairs in order).
  QList<QJsonObject> requests() const;
  // The requests whose path ends in `script`.
  QList<QJsonObject> requestsTo(const QString& script) const;
  // Lets events run until a request to `script` arrived or `timeoutMs` passed.
  bool waitForRequest(const QString& script, int timeoutMs = 5000) const;

  // Offers `bytes` as files/`name` of `scenario` (of every scenario when it is empty), ahead of
  // the service's own files.
  void putFile(const QString& scenario, const QString& name, const QByteArray& bytes) const;
  // Where putFile places `name` of `scenario`.
  QString filePath(const QString& scenario, const QString& name) const;

  // A loopback base address where nothing listens.
  static QString closedPortBase();

private:
  QTemporaryDir m_dir;
  QProcess m_process;
  int m_port = 0;
};

// The decoded pairs of a logged form post, in the order sent.
QList<QPair<QString, QString>> formPairs(const QJsonObject& request);
