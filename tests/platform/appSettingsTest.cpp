/*
 * Checks that platform::appSettings keeps values in an ini file under XDG_CONFIG_HOME and that a
 * later settings object sees what an earlier one stored or cleared.
 */
#include "platform/appSettings.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(appSettings, writesAnIniFileUnderTheUserConfigFolder)
{
  // Must be set before the test runs; an empty value would make the expected path start at the
  // root, as /sorvane/sorvane.ini.
  const QString configHome = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  ASSERT_FALSE(configHome.isEmpty());
  {
    auto settings = platform::appSettings();
    settings->setValue("designRealTimeCal", "1");
    // Writes pending changes out now, so the status checked next covers the write too.
    settings->sync();
    EXPECT_EQ(settings->status(), QSettings::NoError);
    EXPECT_EQ(QFileInfo(settings->fileName()).absoluteFilePath(),
              QFileInfo(configHome + "/sorvane/sorvane.ini").absoluteFilePath());
  }
  EXPECT_EQ(platform::appSettings()->value("designRealTimeCal").toString(), "1");
  // A registry-style key never turns into a file in the working folder.
  EXPECT_FALSE(QFileInfo::exists("HKEY_CURRENT_USER"));
}

TEST(appSettings, clearingRemovesEveryValue)
{
  auto settings = platform::appSettings();
  settings->setValue("userPickPoint", "0");
  settings->setValue("recentlyOpenedFiles", QStringList{ "/a.ivex", "/b & c.ivex" });
  settings->clear();
  settings->sync();
  EXPECT_TRUE(platform::appSettings()->allKeys().isEmpty());
}
