#pragma once

#include "online/webService.h"

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// One request to the vendor's web service: a directory look-up of the script that serves a
// service keyword, or a post of a form body to an address. The request starts at once;
// `connectFinished` follows exactly once, always from the event loop (never inside the
// constructor), and `answer` is final then: the cleaned reply, or empty on any failure. A reply
// beyond its bounds (a few KB and the request deadline unless given) is such a failure.
class ConnectServer : public QObject
{
  Q_OBJECT

public:
  // Asks the directory for the script of `keyword`; the answer is its full address.
  ConnectServer(const QString& keyword, QObject* parent);
  // Posts `body` to `url`. With `prefixBase` the reply is a path relative to the service base
  // and the answer its full address; otherwise the answer is the reply text unchanged.
  ConnectServer(const QString& body, const QUrl& url, bool prefixBase, QObject* parent,
                const online::ReplyBounds& bounds = online::answerBounds());

  QString answer;

  bool isFinished() const { return m_finished; }

signals:
  void connectFinished();

private slots:
  void requestFinished();
  void requestFail(QNetworkReply::NetworkError error);

private:
  void postRequest(const QString& body, const QUrl& url, const online::ReplyBounds& bounds);
  void finish(const QString& result);

  QNetworkAccessManager* m_manager = nullptr;
  QNetworkReply* m_reply = nullptr;
  QString m_base;
  bool m_prefixBase = true;
  bool m_finished = false;
};

namespace online {

// Waits in a local event loop for `request` to finish and returns its answer; empty when it
// failed or was deleted meanwhile (its parent closed).
QString waitForAnswer(ConnectServer* request);

// The reply text of a service script: decoded as UTF-8 up to the first zero byte.
QString replyText(const QByteArray& body);
// A relative path as the directory writes it, with every line feed, carriage return and space
// removed.
QString cleanServicePath(QString path);

} // namespace online
