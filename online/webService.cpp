#include "online/webService.h"

#include "platform/appSettings.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace online {

namespace {

constexpr int defaultTransferTimeoutMs = 30000;
int g_transferTimeoutMs = defaultTransferTimeoutMs;
constexpr int defaultRequestDeadlineMs = 60000;
int g_requestDeadlineMs = defaultRequestDeadlineMs;

constexpr qint64 answerBytes = 16 * 1024;
constexpr qint64 manifestBytes = 2 * 1024 * 1024;
// Rich text is laid out on the GUI thread: with its tables kept shallow (servicePage.h), a page
// this size lays out in a moment.
constexpr qint64 pageBytes = 256 * 1024;
// Set on a reply that passed its bounds, which may have finished before its abort took effect.
const char* const passedBoundsProperty = "sorvanePassedBounds";

// The slowest transfer a package may take: below this a dripping server still ends.
constexpr qint64 slowestPackageBytesPerSecond = 8 * 1024;

bool sameOrigin(const QUrl& a, const QUrl& b)
{
  return a.scheme() == b.scheme() && a.host() == b.host() &&
         a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
           b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

QString serviceBaseUrl()
{
  const QString configured =
    platform::appSettings()->value(QStringLiteral("serviceBaseUrl")).toString();
  return configured.isEmpty() ? QStringLiteral(SORVANE_SERVICE_BASE_URL) : configured;
}

QUrl directoryScriptUrl()
{
  return QUrl(serviceBaseUrl() + QStringLiteral("software/serverconfig.php"));
}

QString serviceAddress(const QString& base, const QString& relativePath)
{
  if (relativePath.isEmpty())
    return {};
  const QString address = base + relativePath;
  const QUrl baseUrl(base);
  const QUrl url(address);
  if (!url.isValid() || !sameOrigin(url, baseUrl))
    return {};
  return address;
}

int transferTimeoutMs()
{
  return g_transferTimeoutMs;
}

void setTransferTimeoutMs(int milliseconds)
{
  g_transferTimeoutMs = milliseconds;
}

int requestDeadlineMs()
{
  return g_requestDeadlineMs;
}

void setRequestDeadlineMs(int milliseconds)
{
  g_requestDeadlineMs = milliseconds;
}

ReplyBounds answerBounds()
{
  return { answerBytes, g_requestDeadlineMs };
}

ReplyBounds manifestBounds()
{
  return { manifestBytes, g_requestDeadlineMs };
}

ReplyBounds pageBounds()
{
  return { pageBytes, g_requestDeadlineMs };
}

ReplyBounds packageBounds(qint64 announcedLength)
{
  const qint64 transferMs = announcedLength / slowestPackageBytesPerSecond * 1000;
  return { announcedLength, int(std::min<qint64>(INT_MAX, g_requestDeadlineMs + transferMs)) };
}

void boundReply(QNetworkReply* reply, const ReplyBounds& bounds)
{
  // Aborted from the event loop: a reply's own signal may not see it finish, and be deleted, in
  // the middle of its emission.
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort,
                   Qt::QueuedConnection);
  deadline->start(bounds.deadlineMs);
  const qint64 maxBytes = bounds.maxBytes;
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, maxBytes](qint64 received, qint64 total) {
                     if (received <= maxBytes && total <= maxBytes)
                       return;
                     reply->setProperty(passedBoundsProperty, true);
                     QMetaObject::invokeMethod(reply, &QNetworkReply::abort,
                                               Qt::QueuedConnection);
                   });
}

bool passedBounds(const QNetworkReply* reply)
{
  return reply->property(passedBoundsProperty).toBool();
}

QNetworkRequest getRequest(const QUrl& url)
{
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(g_transferTimeoutMs);
  return request;
}

QNetworkRequest formRequest(const QUrl& url)
{
  QNetworkRequest request = getRequest(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QStringLiteral("application/x-www-form-urlencoded"));
  return request;
}

} // namespace online
