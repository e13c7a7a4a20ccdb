#include "platform/OwnFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray fileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writePlainFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

mode_t permissionBits(const QString& path)
{
  struct stat status = {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class OwnFileWriterTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
  // Everything in the folder, hidden entries too, so a temporary left behind shows.
  QStringList entries() const
  {
    QStringList names =
      QDir(m_dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
  }

  QTemporaryDir m_dir;
};

} // namespace

// Whatever stands at the name when writing starts, only a regular file is replaced; a link, a
// link to nowhere, a pipe or a folder is refused and left as it was.
TEST_F(OwnFileWriterTest, onlyAFreeNameOrARegularFileIsWritten)
{
  ASSERT_TRUE(writePlainFile(path("target"), "kept"));
  ASSERT_TRUE(writePlainFile(path("regular.stl"), "old"));
  ASSERT_TRUE(QFile::link(path("target"), path("link.stl")));
  ASSERT_TRUE(QFile::link(path("created-through-link"), path("dangling.stl")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.stl")).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(path("folder.stl")));

  const struct
  {
    const char* name;
    bool written;
  } cases[] = {
    { "regular.stl", true },   { "free.stl", true },  { "link.stl", false },
    { "dangling.stl", false }, { "fifo.stl", false }, { "folder.stl", false },
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::OwnFileWriter::write(path(c.name), "new"), c.written) << c.name;
  EXPECT_EQ(fileBytes(path("regular.stl")), QByteArray("new"));
  EXPECT_EQ(fileBytes(path("free.stl")), QByteArray("new"));
  EXPECT_EQ(fileBytes(path("target")), QByteArray("kept"));
  EXPECT_FALSE(QFileInfo::exists(path("created-through-link")));
  EXPECT_TRUE(QFileInfo(path("fifo.stl")).exists() && !QFileInfo(path("fifo.stl")).isFile());
  EXPECT_EQ(entries(), (QStringList{ "dangling.stl", "fifo.stl", "folder.stl", "free.stl",
                                     "link.stl", "regular.stl", "target" }));
}

// A link put at the name while the file is being written (after the name was found free or a
// regular file) is replaced by the new file; what it leads to is never written.
TEST_F(OwnFileWriterTest, aLinkPutAtTheNameWhileWritingIsReplacedNotFollowed)
{
  ASSERT_TRUE(writePlainFile(path("target"), "kept"));
  ASSERT_TRUE(writePlainFile(path("earlier.stl"), "old"));
  const struct
  {
    const char* name;
    const char* leadsTo;
  } cases[] = {
    { "free.stl", "target" },
    { "earlier.stl", "target" },
    { "nowhere.stl", "created-through-link" },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::OwnFileWriter writer(path(c.name));
    ASSERT_TRUE(writer.open());
    ASSERT_EQ(writer.device()->write("new"), 3);
    QFile::remove(path(c.name));
    ASSERT_TRUE(QFile::link(path(c.leadsTo), path(c.name)));

    EXPECT_TRUE(writer.commit()) << writer.errorString().toStdString();
    const QFileInfo written(path(c.name));
    EXPECT_FALSE(written.isSymLink());
    EXPECT_TRUE(written.isFile());
    EXPECT_EQ(fileBytes(path(c.name)), QByteArray("new"));
  }
  EXPECT_EQ(fileBytes(path("target")), QByteArray("kept"));
  EXPECT_FALSE(QFileInfo::exists(path("created-through-link")));
}

// A write that does not finish leaves the name as it was and no temporary file in the folder.
TEST_F(OwnFileWriterTest, anUnfinishedWriteLeavesTheNameAsItWas)
{
  ASSERT_TRUE(writePlainFile(path("case.ivex"), "old"));
  {
    platform::OwnFileWriter dropped(path("case.ivex"));
    ASSERT_TRUE(dropped.open());
    dropped.device()->write("half");
  }
  {
    // Something no rename may replace takes the name meanwhile.
    platform::OwnFileWriter blocked(path("blocked.ivex"));
    ASSERT_TRUE(blocked.open());
    blocked.device()->write("new");
    ASSERT_TRUE(QDir().mkdir(path("blocked.ivex")));
    EXPECT_FALSE(blocked.commit());
    EXPECT_FALSE(blocked.errorString().isEmpty());
  }
  EXPECT_FALSE(platform::OwnFileWriter::write(path("missing/case.ivex"), "new"));
  EXPECT_EQ(fileBytes(path("case.ivex")), QByteArray("old"));
  EXPECT_EQ(entries(), (QStringList{ "blocked.ivex", "case.ivex" }));
}

// An earlier file keeps its own permission bits (a case made private stays private); a new file
// gets what the umask leaves of 0666.
TEST_F(OwnFileWriterTest, anEarlierFileKeepsItsBitsAndANewOneFollowsTheUmask)
{
  ASSERT_TRUE(writePlainFile(path("private.ivex"), "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(path("private.ivex")).constData(), 0600), 0);
  const mode_t umaskBefore = ::umask(027);
  const bool privateWritten = platform::OwnFileWriter::write(path("private.ivex"), "new");
  const bool newWritten = platform::OwnFileWriter::write(path("new.ivex"), "new");
  ::umask(umaskBefore);

  ASSERT_TRUE(privateWritten && newWritten);
  EXPECT_EQ(permissionBits(path("private.ivex")), mode_t(0600));
  EXPECT_EQ(permissionBits(path("new.ivex")), mode_t(0640));
}
