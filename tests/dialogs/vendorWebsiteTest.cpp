/*
 * Checks the link text made for the vendor's website and the settings entry that takes the place
 * of the built-in address.
 */
#include "dialogs/vendorWebsite.h"

#include "QtPrinters.h"
#include "platform/appSettings.h"

#include <gtest/gtest.h>

using namespace dialogs;

TEST(VendorWebsite, LinkShowsTheAddressWithoutSchemeAndSlashes)
{
  EXPECT_EQ(websiteLink(QStringLiteral("http://www.example.com/")),
            QStringLiteral("官方网站：<a href=\"http://www.example.com/\">www.example.com</a>"));
  // Each slash goes from the visible text, inner ones too, so /a/b/ becomes ab; the href keeps the
  // address whole.
  EXPECT_EQ(websiteLink(QStringLiteral("https://example.com/a/b/")),
            QStringLiteral("官方网站：<a href=\"https://example.com/a/b/\">example.comab</a>"));
  // The address may come from the settings file: it never becomes markup.
  EXPECT_EQ(
    websiteLink(QStringLiteral("http://x/\"><b>")),
    QStringLiteral("官方网站：<a href=\"http://x/&quot;&gt;&lt;b&gt;\">x&quot;&gt;&lt;b&gt;</a>"));
}

TEST(VendorWebsite, SettingOverridesTheBuiltInAddress)
{
  const QString builtIn = vendorWebsite();
  EXPECT_FALSE(builtIn.isEmpty());
  platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"),
                                    QStringLiteral("http://test.invalid/"));
  EXPECT_EQ(vendorWebsite(), "http://test.invalid/");
  // The settings outlive this test, so the entry must go or later tests could read it.
  platform::appSettings()->remove(QStringLiteral("serviceBaseUrl"));
  EXPECT_EQ(vendorWebsite(), builtIn);
}
