#include "dialogs/vendorWebsite.h"

#include "platform/appSettings.h"

namespace dialogs {

QString vendorWebsite()
{
  const QString configured =
    platform::appSettings()->value(QStringLiteral("serviceBaseUrl")).toString();
  return configured.isEmpty() ? QStringLiteral(SORVANE_SERVICE_BASE_URL) : configured;
}

QString websiteLink(const QString& address)
{
  QString shown = address;
  const int schemeEnd = shown.indexOf(QLatin1String("://"));
  if (schemeEnd >= 0)
    shown.remove(0, schemeEnd + 3);
  shown.remove(QLatin1Char('/'));
  return QStringLiteral("官方网站：<a href=\"%1\">%2</a>")
    .arg(address.toHtmlEscaped(), shown.toHtmlEscaped());
}

} // namespace dialogs
