/*
 * Posts a form to the web service and reduces the outcome to one string, empty on failure. Both
 * constructors go through postRequest; the reply's signals lead to requestFinished or requestFail,
 * and these meet in finish, which keeps the first result and queues connectFinished. waitForAnswer
 * makes this a blocking call by running a local event loop, so other events are handled while its
 * caller waits.
 */
#include "online/ConnectServer.h"

#include "online/serviceForm.h"
#include "online/webService.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QPointer>

namespace online {

QString waitForAnswer(ConnectServer* request)
{
  QPointer<ConnectServer> guard(request);
  // A finished request may already have sent its signal, and the loop below would then wait for
  // one that never comes.
  if (request->isFinished())
    return request->answer;
  QEventLoop loop;
  QObject::connect(request, &ConnectServer::connectFinished, &loop, &QEventLoop::quit);
  QObject::connect(request, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
  return guard ? guard->answer : QString();
}

QString replyText(const QByteArray& body)
{
  // A body of "ok", a zero byte and "x" gives "ok"; without a zero byte the index is -1 and the
  // whole body is decoded.
  const int end = body.indexOf('\0');
  return QString::fromUtf8(end < 0 ? body : body.left(end));
}

QString cleanServicePath(QString path)
{
  path.remove(QLatin1Char('\n'));
  path.remove(QLatin1Char('\r'));
  path.remove(QLatin1Char(' '));
  return path;
}

} // namespace online

ConnectServer::ConnectServer(const QString& keyword, QObject* parent)
  : QObject(parent)
  , m_base(online::serviceBaseUrl())
{
  // m_prefixBase keeps its default of true here, so the path in the reply becomes a full address.
  const online::ServiceFields lookup = { { QStringLiteral("requestpar"), keyword } };
  postRequest(QString::fromLatin1(online::encodeServiceForm(lookup)), online::directoryScriptUrl(),
              online::answerBounds());
}

ConnectServer::ConnectServer(const QString& body, const QUrl& url, bool prefixBase, QObject* parent,
                             const online::ReplyBounds& bounds)
  : QObject(parent)
  , m_base(online::serviceBaseUrl())
  , m_prefixBase(prefixBase)
{
  postRequest(body, url, bounds);
}

void ConnectServer::postRequest(const QString& body, const QUrl& url,
                                const online::ReplyBounds& bounds)
{
  qRegisterMetaType<QNetworkReply::NetworkError>();
  const QString scheme = url.scheme();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    // Fails like an unreachable server, and from the event loop like one.
    QMetaObject::invokeMethod(
      this, [this] { finish(QString()); }, Qt::QueuedConnection);
    return;
  }
  m_manager = new QNetworkAccessManager(this);
  m_reply = m_manager->post(online::formRequest(url), body.toUtf8());
  online::boundReply(m_reply, bounds);
  connect(m_reply, &QNetworkReply::finished, this, &ConnectServer::requestFinished);
  // A network error arrives through this signal and again through finished; finish ignores the
  // second call.
  connect(m_reply, &QNetworkReply::errorOccurred, this, &ConnectServer::requestFail);
}

void ConnectServer::requestFinished()
{
  if (m_reply->error() != QNetworkReply::NoError) {
    requestFail(m_reply->error());
    return;
  }
  if (online::passedBounds(m_reply)) {
    finish(QString());
    return;
  }
  // Manual redirects and other non-2xx answers carry no error of their own.
  const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Without an HTTP status the attribute converts to 0 and counts as a failure too.
  if (status < 200 || status > 299) {
    finish(QString());
    return;
  }
  const QString text = online::replyText(m_reply->readAll());
  finish(m_prefixBase ? online::serviceAddress(m_base, online::cleanServicePath(text)) : text);
}

void ConnectServer::requestFail(QNetworkReply::NetworkError error)
{
  if (error != QNetworkReply::NoError)
    finish(QString());
}

void ConnectServer::finish(const QString& result)
{
  if (m_finished)
    return;
  m_finished = true;
  answer = result;
  // The reply may be emitting the signal that led here, so its deletion is deferred; it is null
  // when postRequest refused the address.
  if (m_reply)
    m_reply->deleteLater();
  // Told from the event loop, never inside a signal of the reply: whoever waits may delete this
  // request, and with it the reply, or open a dialog of its own at once.
  QMetaObject::invokeMethod(
    this, [this] { emit connectFinished(); }, Qt::QueuedConnection);
}
