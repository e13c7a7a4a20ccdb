#include "online/webService.h"

#include "platform/appSettings.h"

namespace online {

namespace {

constexpr int defaultTransferTimeoutMs = 30000;
int g_transferTimeoutMs = defaultTransferTimeoutMs;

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
