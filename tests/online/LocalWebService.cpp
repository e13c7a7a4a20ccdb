/*
 * Runs the local web service as a child process and gives tests its addresses and its record of
 * requests. The constructor starts the process and reads the port from the first line it prints;
 * if that fails the port stays 0 and isRunning() is false. Traffic comes back through a log file
 * in m_dir: requests() parses it, requestsTo() filters the result and waitForRequest() polls that.
 * In the other direction, putFile() writes into a folder the service was told of at its start.
 */
#include "LocalWebService.h"

#include "platform/appSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTcpServer>

#include <cstdio>

namespace {

// Generous: on a busy machine starting the interpreter alone can take many seconds.
constexpr int startTimeoutMs = 60000;

QString logPath(const QTemporaryDir& dir)
{
  return dir.filePath(QStringLiteral("requests.log"));
}

QString filesPath(const QTemporaryDir& dir)
{
  return dir.filePath(QStringLiteral("files"));
}

QString errorsPath(const QTemporaryDir& dir)
{
  return dir.filePath(QStringLiteral("errors.txt"));
}

} // namespace

LocalWebService::LocalWebService()
{
  // The service ends when our end of its input closes, which happens however this process ends.
  // It holds none of our output channels, so a test runner reading them sees their end when this
  // process dies; what the service says on its error channel is passed on when it stops.
  m_process.setStandardErrorFile(errorsPath(m_dir));
  m_process.start(QStringLiteral(SORVANE_PYTHON),
                  { QStringLiteral(SORVANE_LOCAL_SERVICE), QStringLiteral("--log"), logPath(m_dir),
                    QStringLiteral("--files"), filesPath(m_dir), QStringLiteral("--drip-seconds"),
                    QStringLiteral("0.2"), QStringLiteral("--until-stdin-closes") });
  if (!m_process.waitForStarted(startTimeoutMs))
    return;
  QElapsedTimer clock;
  clock.start();
  // Waits for a whole line, as the port could arrive in pieces. The short waits let the total time
  // be checked in between.
  while (!m_process.canReadLine() && clock.elapsed() < startTimeoutMs)
    m_process.waitForReadyRead(100);
  // Empty or non-numeric output gives 0, which isRunning() reports as not running.
  m_port = m_process.readLine().trimmed().toInt();
}

LocalWebService::~LocalWebService()
{
  // The process has to be gone before its error file is read and before m_dir, destroyed after
  // this body, removes the folder it uses.
  m_process.kill();
  m_process.waitForFinished();
  QFile errors(errorsPath(m_dir));
  if (errors.open(QIODevice::ReadOnly) && errors.size() > 0)
    std::fputs(errors.readAll().constData(), stderr);
}

QString LocalWebService::base(const QString& scenario) const
{
  return QStringLiteral("http://127.0.0.1:%1/%2/").arg(m_port).arg(scenario);
}

void LocalWebService::use(const QString& scenario) const
{
  platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"), base(scenario));
}

// Reads the log anew on each call, so the result grows with the traffic; a log that cannot be
// opened counts as no requests.
QList<QJsonObject> LocalWebService::requests() const
{
  QList<QJsonObject> result;
  QFile log(logPath(m_dir));
  if (!log.open(QIODevice::ReadOnly))
    return result;
  while (!log.atEnd()) {
    const QByteArray line = log.readLine().trimmed();
    if (!line.isEmpty())
      result << QJsonDocument::fromJson(line).object();
  }
  return result;
}

QList<QJsonObject> LocalWebService::requestsTo(const QString& script) const
{
  QList<QJsonObject> result;
  // The query is cut off before comparing: "/ok/svc/login.php?x=1" matches "svc/login.php".
  for (const QJsonObject& request : requests())
    if (request.value(QStringLiteral("path"))
          .toString()
          .section(QLatin1Char('?'), 0, 0)
          .endsWith(script))
      result << request;
  return result;
}

bool LocalWebService::waitForRequest(const QString& script, int timeoutMs) const
{
  QElapsedTimer clock;
  clock.start();
  // A request already logged succeeds at once, even with a time-out of 0. Events must run between
  // the looks, since the request awaited may be sent from this very thread.
  while (requestsTo(script).isEmpty()) {
    if (clock.elapsed() > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void LocalWebService::putFile(const QString& scenario, const QString& name,
                              const QByteArray& bytes) const
{
  const QString path = filePath(scenario, name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile puts the file in place only at commit, so the running service cannot pick up a
  // half-written one.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(bytes);
  file.commit();
}

QString LocalWebService::filePath(const QString& scenario, const QString& name) const
{
  // Scenario "ok" and name "a.zip" give files/ok/a.zip; an empty scenario gives files/a.zip.
  return QDir(QDir(filesPath(m_dir)).filePath(scenario)).filePath(name);
}

QString LocalWebService::closedPortBase()
{
  // Listening without a port number makes the system choose a free one; once the probe is closed,
  // connections to it are refused.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1/ok/").arg(port);
}

// A list rather than a map, so the order and repeated names survive. A request without a form
// gives an empty list.
QList<QPair<QString, QString>> formPairs(const QJsonObject& request)
{
  QList<QPair<QString, QString>> pairs;
  for (const QJsonValue& pair : request.value(QStringLiteral("form")).toArray())
    pairs.append({ pair.toArray().at(0).toString(), pair.toArray().at(1).toString() });
  return pairs;
}
