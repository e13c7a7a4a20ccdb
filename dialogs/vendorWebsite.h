#pragma once

#include <QString>

namespace dialogs {

// The vendor's web site: the service base address, taken from the setting "serviceBaseUrl" when
// that is non-empty, otherwise from the build configuration.
QString vendorWebsite();

// The About dialog's rich-text link: "官方网站：" and an anchor to `address` whose visible text is
// the address without its scheme prefix and without any "/". Both parts are HTML-escaped.
QString websiteLink(const QString& address);

} // namespace dialogs
