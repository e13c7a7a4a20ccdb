/*
 * Checks how installed and offered versions are compared and how the XML manifests that supply
 * them are read. Comparison works on lists keyed by file name and gives two answers: whether to
 * update, and whether the jump calls for the full installer. The reading tests feed manifests from
 * memory, where one that is refused yields an empty list rather than an error.
 */
#include "online/updateVersions.h"
#include "resources/registerResources.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Puts both versions under the same name, since only names on both lists are compared.
online::VersionComparison compare(const QString& installed, const QString& offered)
{
  return online::compareVersionLists({ { "sorvane", installed } }, { { "sorvane", offered } });
}

} // namespace

TEST(UpdateVersions, CompareAsVersionsAndAskForTheInstallerOnLargeJumps)
{
  struct Case
  {
    const char* installed;
    const char* offered;
    bool update;
    bool fullUpdate;
  };
  // Parts compare as numbers, so 2.10.0 is newer than 2.8.0 although it sorts earlier as text. In
  // these rows a rise of one in the second or third part is an ordinary update and a rise of two
  // asks for the installer, as does any new first part here; nine in the fourth part does not.
  // Text that is no version offers nothing.
  const Case cases[] = {
    { "2.8.0", "2.8.0", false, false },
    { "2.8.0", "2.8.1", true, false },
    { "2.8.0", "2.9.0", true, false },
    { "2.8.0", "3.0.0", true, true },
    { "2.8.0", "2.10.0", true, true },
    // Read as versions, 2.8 is newer than 2.7.9, and 2.7.9 is never offered over 2.8.
    { "2.7.9", "2.8", true, false },
    { "2.8", "2.7.9", false, false },
    { "2.8", "2.8.0", false, false },
    { "2.8.1", "2.8.0", false, false },
    { "14.12.25810.0", "14.12.25812.0", true, true },
    { "14.12.25810.0", "14.12.25811.0", true, false },
    { "14.12.25810.0", "14.12.25810.9", true, false },
    { "2.8.0", "abc", false, false },
    { "2.8.0", "", false, false },
  };
  for (const Case& c : cases) {
    const online::VersionComparison result = compare(c.installed, c.offered);
    EXPECT_EQ(result.update, c.update) << c.installed << " against " << c.offered;
    EXPECT_EQ(result.fullUpdate, c.fullUpdate) << c.installed << " against " << c.offered;
  }
}

TEST(UpdateVersions, OnlyFilesOnBothListsCountAndOneNewerFileIsEnough)
{
  // The 9.0 of "only-there" is ignored because that file isn't installed, and "a" is unchanged. In
  // the second call "b" alone going from 1.0 to 1.0.1 decides the result.
  const online::VersionList installed = { { "a", "1.0" }, { "b", "1.0" }, { "only-here", "1.0" } };
  EXPECT_FALSE(
    online::compareVersionLists(installed, { { "a", "1.0" }, { "only-there", "9.0" } }).update);
  EXPECT_TRUE(online::compareVersionLists(installed, { { "a", "1.0" }, { "b", "1.0.1" } }).update);
}

TEST(UpdateVersions, ManifestListsTheInstalledFiles)
{
  resources::registerResources();
  const online::VersionList installed = online::installedVersions();
  EXPECT_EQ(installed.size(), 10);
  EXPECT_EQ(installed.value("sorvane-fillet"), "2.8.0");
  EXPECT_EQ(installed.value("sorvane"), "2.8.0");
  EXPECT_EQ(installed.value("uninst.exe"), "2.0.1");

  // The entry itself is well formed; only the root differs from the expected "filelist".
  QByteArray wrongRoot("<files><file name=\"sorvane\" version=\"3\"/></files>");
  QBuffer device(&wrongRoot);
  device.open(QIODevice::ReadOnly);
  EXPECT_TRUE(online::readVersionList(&device).isEmpty());
}

TEST(UpdateVersions, OnlyAFlatManifestOfBoundedSizeIsRead)
{
  const QByteArray entry("<file name=\"sorvane\" version=\"3\"/>");
  const int depth = 30000; // deeper than a recursive reader's stack could follow
  // The 34-byte entry fits 92521 times into 3 MiB, which makes the "too long" row. Its entries
  // share one name and would collapse to a single one if read, so 0 shows that the manifest was
  // refused. The "endlessly deep" row never closes its elements.
  const struct
  {
    const char* what;
    QByteArray xml;
    int entries;
  } cases[] = {
    { "flat", "<filelist>" + entry + "</filelist>", 1 },
    { "nested", "<filelist><dir>" + entry + "</dir></filelist>", 0 },
    { "deep", "<filelist>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) +
                "</filelist>",
      0 },
    { "endlessly deep", "<filelist>" + QByteArray("<a>").repeated(depth), 0 },
    { "too long", "<filelist>" + entry.repeated(3 * 1024 * 1024 / entry.size()) + "</filelist>",
      0 },
  };
  for (const auto& c : cases) {
    // QBuffer needs a modifiable array, and the rows are const.
    QByteArray bytes = c.xml;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(online::readVersionList(&buffer).size(), c.entries) << c.what;
    // The reader closes the device it is given, on refusal as well as on success.
    EXPECT_FALSE(buffer.isOpen()) << c.what;
  }
}
