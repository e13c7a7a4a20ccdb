/*
 * Supplies the service address and formats an address as a link.
 */
#include "dialogs/vendorWebsite.h"

#include "online/webService.h"

namespace dialogs {

QString vendorWebsite()
{
  return online::serviceBaseUrl();
}

QString websiteLink(const QString& address)
{
  QString shown = address;
  const int schemeEnd = shown.indexOf(QLatin1String("://"));
  if (schemeEnd >= 0)
    shown.remove(0, schemeEnd + 3);
  shown.remove(QLatin1Char('/'));
  // Both texts go in with one call, so a "%2" inside the escaped address is not taken for a
  // placeholder.
  return QStringLiteral("官方网站：<a href=\"%1\">%2</a>")
    .arg(address.toHtmlEscaped(), shown.toHtmlEscaped());
}

} // namespace dialogs
