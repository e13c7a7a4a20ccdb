/*
 * Puts entries of several kinds in a temporary folder and compares the answers of
 * isOwnFolderEntry, which is about files, and isOwnFolder, which is about folders. A link is
 * refused by both, even when its target lies in the same folder and would itself be accepted.
 */
#include "platform/ownFolderEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Only a free name or a regular file of the folder itself may be written; whatever leads
// elsewhere or is no file is refused.
TEST(OwnFolderEntry, acceptsOnlyAFreeNameOrARegularFileOfTheFolderItself)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto path = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
  QFile regular(path("regular.stl"));
  ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
  regular.close();
  ASSERT_TRUE(QDir().mkdir(path("folder")));
  ASSERT_TRUE(QFile::link(path("regular.stl"), path("link.stl")));
  // Nothing exists at the target, so a check that followed the link would wrongly see a free name.
  ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling.stl")));
  ASSERT_TRUE(QFile::link(path("folder"), path("linkedFolder")));
  // A pipe exists without being a regular file, so testing for existence and links alone would not
  // refuse it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.stl")).constData(), 0600), 0);

  const struct
  {
    const char* name;
    bool ownEntry;
    bool ownFolder;
  } cases[] = {
    { "free.stl", true, false },      { "regular.stl", true, false },
    { "link.stl", false, false },     { "dangling.stl", false, false },
    { "fifo.stl", false, false },     { "folder", false, true },
    { "linkedFolder", false, false },
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::isOwnFolderEntry(path(c.name)), c.ownEntry) << c.name;
    EXPECT_EQ(platform::isOwnFolder(path(c.name)), c.ownFolder) << c.name;
  }
  // An empty path names no entry, so it must not pass as a free name.
  EXPECT_FALSE(platform::isOwnFolderEntry(QString()));
}
