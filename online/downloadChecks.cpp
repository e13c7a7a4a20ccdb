/*
 * Makes two small blocking requests around a download: a HEAD for the length and a GET for the
 * signature. Each bounds its reply, waits in a local event loop and turns failure into 0 or an
 * empty array.
 */
#include "online/downloadChecks.h"

#include "online/webService.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <limits>
#include <memory>

namespace online {

namespace {

constexpr qint64 maximumSignatureSize = 1024;

// Runs `reply` to its end in a local event loop; the reply goes with the manager.
void waitFor(QNetworkReply* reply)
{
  // The finished signal is not repeated, so a reply that is already done would leave the loop
  // running forever.
  if (reply->isFinished())
    return;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
}

bool succeeded(QNetworkReply* reply)
{
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
}

} // namespace

qint64 announcedLength(const QString& url)
{
  QNetworkAccessManager manager;
  // Declared after the manager, the reply is destroyed first; the manager would otherwise delete
  // it as its child and the pointer would free it again.
  std::unique_ptr<QNetworkReply> reply(manager.head(getRequest(QUrl(url))));
  // A HEAD answer has no body; only its time is bounded.
  boundReply(reply.get(), { std::numeric_limits<qint64>::max(), requestDeadlineMs() });
  waitFor(reply.get());
  if (!succeeded(reply.get()) || !reply->hasRawHeader("Content-Length"))
    return 0;
  bool ok = false;
  const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
  // "1500" gives 1500, while "0", "-5" and "12a" all give 0.
  return ok && length > 0 ? length : 0;
}

QByteArray fetchSignature(const QString& fileUrl)
{
  QNetworkAccessManager manager;
  std::unique_ptr<QNetworkReply> reply(
    manager.get(getRequest(QUrl(fileUrl + QStringLiteral(".sig")))));
  QNetworkReply* raw = reply.get();
  boundReply(raw, { maximumSignatureSize, requestDeadlineMs() });
  waitFor(raw);
  if (!succeeded(reply.get()) || reply->bytesAvailable() > maximumSignatureSize)
    return {};
  return reply->readAll();
}

} // namespace online
