/*
 * Registers a program as the handler of .ivex files inside a temporary home and reads back what
 * lands on disk: the MIME package, desktop entry, icon and mimeapps.list. The fixture tests find
 * these files through shared path helpers and call registerAssociation, whose result tells whether
 * that run changed anything. Modification times show which files a second registration left alone.
 * The two plain tests need no home: they run tables of input and expected text through the static
 * functions execLine and withDefaultHandler.
 */
#include "platform/FileAssociation.h"

#include "PermissionBitsApply.h"
#include "TemporaryConfigHome.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace {

QByteArray readFile(const QString& path)
{
  // A file that cannot be opened reads as empty, so a missing file fails the content checks
  // instead of ending the test.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FileAssociationTest : public ::testing::Test
{
protected:
  QString data(const QString& path) const { return m_home.path() + "/data/" + path; }
  QString config(const QString& path) const { return m_home.path() + "/config/" + path; }

  // gtest builds a new fixture for each test, so no test sees files registered by another.
  TemporaryConfigHome m_home;
};

} // namespace

TEST_F(FileAssociationTest, WritesTypeEntryIconAndDefaultHandlerOnceOnly)
{
  const QString program = QStringLiteral("/opt/sorvane/bin/sorvane");
  const FileAssociation association(program, QByteArray("png bytes"));
  ASSERT_TRUE(association.registerAssociation());

  const QByteArray mime = readFile(data("mime/packages/sorvane-ivex.xml"));
  EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-sorvane-ivex\">"));
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.ivex\" case-sensitive=\"true\"/>"));
  EXPECT_TRUE(mime.contains("Sorvane System设计文件"));
  const QByteArray entry = readFile(data("applications/sorvane.desktop"));
  EXPECT_TRUE(entry.contains("\nExec=\"/opt/sorvane/bin/sorvane\" %f\n"));
  EXPECT_TRUE(entry.contains("\nMimeType=application/x-sorvane-ivex;\n"));
  EXPECT_EQ(readFile(data("icons/hicolor/256x256/apps/sorvane.png")), QByteArray("png bytes"));
  EXPECT_EQ(readFile(config("mimeapps.list")),
            QByteArray("[Default Applications]\napplication/x-sorvane-ivex=sorvane.desktop\n"));
  // update-mime-database ran over our folder and now knows the type.
  if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
    EXPECT_TRUE(readFile(data("mime/types")).contains("application/x-sorvane-ivex"));
  }

  const QFileInfo entryFile(data("applications/sorvane.desktop"));
  const QDateTime written = entryFile.lastModified();
  // Lets the clock move on, so that a rewrite by the second call would show as a later
  // modification time.
  QThread::msleep(20);
  EXPECT_FALSE(association.registerAssociation());
  // QFileInfo caches what it has read, so a new object is needed to see the time now on disk.
  EXPECT_EQ(QFileInfo(entryFile.filePath()).lastModified(), written);

  const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
  if (!xdgMime.isEmpty()) {
    QProcess query;
    query.start(xdgMime, { "query", "default", "application/x-sorvane-ivex" });
    ASSERT_TRUE(query.waitForFinished());
    EXPECT_EQ(query.readAllStandardOutput().trimmed(), QByteArray("sorvane.desktop"));
  }
}

TEST_F(FileAssociationTest, ChangedProgramPathRewritesOnlyTheDesktopEntry)
{
  // Empty icon bytes do not stop the registration; they only mean that no icon file is written, as
  // the last check shows.
  ASSERT_TRUE(FileAssociation("/old/sorvane", {}).registerAssociation());
  const QDateTime mimeWritten = QFileInfo(data("mime/packages/sorvane-ivex.xml")).lastModified();
  QThread::msleep(20);
  // The new path changes the Exec line, which is enough for the call to return true although the
  // MIME package stays untouched.
  ASSERT_TRUE(FileAssociation("/new/sorvane", {}).registerAssociation());
  EXPECT_TRUE(readFile(data("applications/sorvane.desktop")).contains("Exec=\"/new/sorvane\" %f"));
  EXPECT_EQ(QFileInfo(data("mime/packages/sorvane-ivex.xml")).lastModified(), mimeWritten);
  EXPECT_FALSE(QFile::exists(data("icons/hicolor/256x256/apps/sorvane.png")));
}

// Whatever keeps the user's list from being read, it stays as it is and the rest is registered.
TEST_F(FileAssociationTest, AnUnreadableDefaultApplicationsListIsNeverReplaced)
{
  const QString list = config("mimeapps.list");
  const struct
  {
    const char* name;
    // Must return void because ASSERT_TRUE leaves by a bare return; a failure inside leaves only
    // this function, not the test.
    std::function<void()> makeUnreadable;
  } cases[] = {
    // A read that fails after the open, which also stands for any read error of the disk.
    { "read fails", [&] { QFile::link(QStringLiteral("/proc/self/mem"), list); } },
    { "no permission", [&] {
       QFile file(list);
       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       file.write("[Default Applications]\ntext/plain=editor.desktop\n");
       file.close();
       QFile::setPermissions(list, QFileDevice::Permissions());
     } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first row runs before anything is registered, so the folder may not exist yet, and
    // neither a link nor a file could be made in it.
    QDir().mkpath(config(QString()));
    QFile::remove(list);
    // The earlier row has already registered the same program; without this removal the next call
    // could find nothing to write and return false.
    QFile::remove(data("applications/sorvane.desktop"));
    c.makeUnreadable();
    const QFileInfo before(list);
    // Each row needs its own evidence: the link is recognised by its target, while the plain file
    // has no target and is compared by size.
    const QString target = before.symLinkTarget();
    const qint64 size = before.size();
    {
      // Root may read a file whatever its mode, which would void the second row. The scope covers
      // both the check and the registration, and ends before the results are examined.
      const PermissionBitsApply asAnyUser;
      QFile unreadable(list);
      // Opening may succeed in the first row, since only the read fails there, so the list counts
      // as unreadable when either the open fails or no bytes come back.
      ASSERT_FALSE(unreadable.open(QIODevice::ReadOnly) && !unreadable.readAll().isEmpty())
        << "the list must be unreadable for the row to mean anything";

      EXPECT_TRUE(FileAssociation(QStringLiteral("/opt/sorvane/bin/sorvane"), QByteArray())
                    .registerAssociation());
    }
    const QFileInfo after(list);
    EXPECT_EQ(after.symLinkTarget(), target);
    EXPECT_EQ(after.size(), size);
    EXPECT_TRUE(QFileInfo::exists(data("applications/sorvane.desktop")));
    QFile::setPermissions(list, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(list);
  }
}

// Two layers of escaping add up. Quoting puts a backslash before a quote, dollar, backtick or
// backslash, then the desktop file's string rule doubles each backslash: a quote ends up after two
// backslashes, and one backslash becomes four. A percent sign is doubled so it is not taken for a
// field code like the closing %f, and a newline becomes a single backslash and n.
TEST(FileAssociation, ExecLineQuotesAndEscapesThePath)
{
  const struct
  {
    QString path;
    QString exec;
  } cases[] = {
    { "/usr/bin/sorvane", R"("/usr/bin/sorvane" %f)" },
    { "/home/a b/sorvane", R"("/home/a b/sorvane" %f)" },
    { R"(/x/"q"/$HOME/`id`/s)", R"("/x/\\"q\\"/\\$HOME/\\`id\\`/s" %f)" },
    { R"(/x\y/100%/s)", R"("/x\\\\y/100%%/s" %f)" },
    { "/x\ny/s", R"("/x\ny/s" %f)" },
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileAssociation::execLine(c.path), c.exec) << c.path.toStdString();
}

// The rows cover a missing group, appended after a blank line; a group without the type, where the
// line goes right below the heading; and an existing handler, where other.desktop gives way to
// sorvane.desktop and the unfinished last line gains its newline. The same key under [Other] must
// stay, as only [Default Applications] counts.
TEST(FileAssociation, DefaultHandlerLineIsSetAndEverythingElseKept)
{
  const QString type = "application/x-sorvane-ivex";
  const struct
  {
    QByteArray before;
    QByteArray after;
  } cases[] = {
    { "", "[Default Applications]\napplication/x-sorvane-ivex=sorvane.desktop\n" },
    { "[Added Associations]\ntext/plain=a.desktop;\n",
      "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n"
      "application/x-sorvane-ivex=sorvane.desktop\n" },
    { "[Default Applications]\ntext/plain=a.desktop\n[Other]\nk=v\n",
      "[Default Applications]\napplication/x-sorvane-ivex=sorvane.desktop\ntext/plain=a.desktop\n"
      "[Other]\nk=v\n" },
    { "[Default Applications]\napplication/x-sorvane-ivex=other.desktop\ntext/plain=a.desktop",
      "[Default Applications]\napplication/x-sorvane-ivex=sorvane.desktop\n"
      "text/plain=a.desktop\n" },
    { "[Other]\napplication/x-sorvane-ivex=x.desktop\n[Default Applications]\n",
      "[Other]\napplication/x-sorvane-ivex=x.desktop\n[Default Applications]\n"
      "application/x-sorvane-ivex=sorvane.desktop\n" },
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileAssociation::withDefaultHandler(c.before, type, "sorvane.desktop"), c.after)
      << c.before.toStdString();
}
