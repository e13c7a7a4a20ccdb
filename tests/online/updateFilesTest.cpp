/*
 * Exercises the steps an update package goes through: extraction of the zip, the checksum check,
 * copying over an installation, and removal of the files set aside. Packages are built in memory
 * and unpacked or written into temporary folders, so a test leaves nothing behind. Failure cases
 * compare snapshots of a whole folder, which shows stray files as well as missing ones.
 */
#include "online/updateFiles.h"
#include "online/ZipExtractor.h"

#include "updateFixtures.h"

#include <QuaZip-Qt5-1.4/quazip/quazip.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Extracts a zip of `entries` into a fresh folder below `root`; the folder's path, and whether
// the extraction succeeded.
bool extract(const QList<ZipEntry>& entries, const QString& target)
{
  // QBuffer keeps a pointer to this array, so it must be a named local that outlives the archive
  // reading from it.
  QByteArray bytes = makeZip(entries);
  QBuffer buffer(&bytes);
  QuaZip archive(&buffer);
  if (!archive.open(QuaZip::mdUnzip))
    return false;
  return ZipExtractor(&archive, target, nullptr).succeeded();
}

} // namespace

TEST(UpdateFiles, EveryChecksumMustMatchItsFile)
{
  struct Case
  {
    const char* what;
    QList<QPair<QString, QByteArray>> files;
    bool passes;
  };
  const QByteArray data("program bytes");
  // The checksum text must equal the 32 lower-case digits exactly, so a line break or upper-case
  // digits fail. A folder without a single checksum fails too, rather than passing for lack of
  // anything to compare. In the two-file row lib/b.so holds "other" beside the digest of "program
  // bytes", and that one bad pair fails the folder.
  const QList<Case> cases = {
    { "one matching pair", { { "a.bin", data }, { "a.bin.md5", md5Hex(data) } }, true },
    { "checksums only in a subfolder",
      { { "lib/a.so", data }, { "lib/a.so.md5", md5Hex(data) } },
      true },
    { "no checksum at all", { { "a.bin", data } }, false },
    { "a trailing line break", { { "a.bin", data }, { "a.bin.md5", md5Hex(data) + "\n" } }, false },
    { "upper-case digits", { { "a.bin", data }, { "a.bin.md5", md5Hex(data).toUpper() } }, false },
    { "data file missing", { { "a.bin.md5", md5Hex(data) } }, false },
    { "one of two mismatching",
      { { "a.bin", data },
        { "a.bin.md5", md5Hex(data) },
        { "lib/b.so", "other" },
        { "lib/b.so.md5", md5Hex(data) } },
      false },
    { "an empty checksum", { { "a.bin", data }, { "a.bin.md5", "" } }, false },
  };
  for (const Case& c : cases) {
    // A new folder for each row, since a checksum left from the row before would change the
    // outcome.
    QTemporaryDir folder;
    for (const auto& file : c.files)
      ASSERT_TRUE(writeFile(folder.filePath(file.first), file.second));
    EXPECT_EQ(online::verifyUpdateFiles(folder.path()), c.passes) << c.what;
  }
}

TEST(UpdateFiles, InstallingKeepsReplacedFilesAsideAndTheirModes)
{
  QTemporaryDir source, target;
  writeFile(source.filePath("sorvane"), "new program");
  writeFile(source.filePath("sorvane.md5"), md5Hex("new program"));
  writeFile(source.filePath("share/new.txt"), "new file");
  writeFile(target.filePath("sorvane"), "old program");
  // The new program is written without asking for an execute bit, so the later isExecutable check
  // relies on the mode of the replaced file being carried over.
  QFile::setPermissions(target.filePath("sorvane"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeUser);
  // A leftover of an earlier update gives way.
  writeFile(target.filePath("sorvane.old"), "older program");

  QStringList replaced;
  ASSERT_TRUE(online::copyUpdateFiles(source.path(), target.path(), &replaced));
  EXPECT_EQ(readFile(target.filePath("sorvane")), "new program");
  // The kept copy is the version just replaced, not the "older program" that lay there before.
  EXPECT_EQ(readFile(target.filePath("sorvane.old")), "old program");
  EXPECT_TRUE(QFileInfo(target.filePath("sorvane")).isExecutable());
  EXPECT_EQ(readFile(target.filePath("share/new.txt")), "new file");
  EXPECT_FALSE(QFileInfo::exists(target.filePath("sorvane.md5")));
  // Only files that had a predecessor are reported: share/new.txt is installed but replaced
  // nothing.
  EXPECT_EQ(replaced, QStringList{ target.filePath("sorvane") });

  // No uninst.exe.old exists here, so a listed name without a kept copy must do no harm.
  online::removeReplacedFiles(target.path(), { "sorvane", "uninst.exe" });
  EXPECT_FALSE(QFileInfo::exists(target.filePath("sorvane.old")));
  EXPECT_EQ(readFile(target.filePath("sorvane")), "new program");
}

TEST(UpdateFiles, AFailureHalfWayPutsThePreviousFilesBack)
{
  QTemporaryDir source, target;
  writeFile(source.filePath("a.bin"), "new a");
  writeFile(source.filePath("b.bin"), "new b");
  // The package wants a folder where the installation has a file: this step fails after the
  // two files above were already replaced.
  writeFile(source.filePath("sub/c.bin"), "new c");
  writeFile(target.filePath("a.bin"), "old a");
  writeFile(target.filePath("sub"), "a file, not a folder");
  const auto before = folderSnapshot(target.path());

  EXPECT_FALSE(online::copyUpdateFiles(source.path(), target.path()));
  // Equality covers names as well as contents: a.bin is old again, b.bin, which had no
  // predecessor, is gone, and no .old file remains.
  EXPECT_EQ(folderSnapshot(target.path()), before);
}

TEST(UpdateFiles, HostileEntriesAbandonTheWholeExtraction)
{
  struct Case
  {
    const char* what;
    ZipEntry entry;
  };
  // "a/../b.txt" would still end inside the target, yet it is refused like the paths that really
  // leave it.
  const QList<Case> cases = {
    { "parent folder", { "../evil.txt", "x" } },
    { "parent inside", { "a/../../evil.txt", "x" } },
    { "dots inside a name", { "a/../b.txt", "x" } },
    { "absolute", { "/tmp/evil.txt", "x" } },
    { "link", { "link", "/etc/passwd", true } },
  };
  for (const Case& c : cases) {
    QTemporaryDir root;
    // The target lies one level below the root, so "../evil.txt" would land in the root, where the
    // snapshot sees it.
    const QString target = root.filePath("Update");
    QDir().mkdir(target);
    // A harmless entry comes first, so refusing only the bad entry is not enough: first.txt must
    // not remain either.
    EXPECT_FALSE(extract({ { "first.txt", "written first" }, c.entry }, target)) << c.what;
    // Snapshots list files only, so the Update folder itself may stay without failing this.
    EXPECT_EQ(folderSnapshot(root.path()), (QMap<QString, QByteArray>{})) << c.what;
  }
}

TEST(UpdateFiles, PlainEntriesExtractWithTheirFoldersAndModes)
{
  QTemporaryDir root;
  ZipEntry program{ "bin/sorvane", "program" };
  program.permissions |= QFile::ExeOwner;
  // The trailing slash makes "docs/" a folder entry. A single dot is tolerated, unlike "..":
  // "a/./b.txt" arrives as a/b.txt.
  ASSERT_TRUE(extract({ { "docs/", {} }, program, { "a/./b.txt", "b" } }, root.path()));
  EXPECT_EQ(readFile(root.filePath("bin/sorvane")), "program");
  EXPECT_TRUE(QFileInfo(root.filePath("bin/sorvane")).isExecutable());
  EXPECT_TRUE(QFileInfo(root.filePath("docs")).isDir());
  EXPECT_EQ(readFile(root.filePath("a/b.txt")), "b");
}

TEST(UpdateFiles, DestinationsStayInsideTheTarget)
{
  EXPECT_EQ(ZipExtractor::destinationOf("/tmp/x/Update", "a/b"), "/tmp/x/Update/a/b");
  EXPECT_EQ(ZipExtractor::destinationOf("/tmp/x/Update", "a/"), "/tmp/x/Update/a/");
  // An empty result means refusal; the target folder itself does not count as a destination.
  EXPECT_EQ(ZipExtractor::destinationOf("/tmp/x/Update", "."), "");
  EXPECT_EQ(ZipExtractor::destinationOf("/tmp/x/Update", ""), "");
  // This resolves to /tmp/x/Update2/x, which begins with the target's own text, so comparing
  // prefixes without a separator would wrongly accept it.
  EXPECT_EQ(ZipExtractor::destinationOf("/tmp/x/Update", "../Update2/x"), "");
}
