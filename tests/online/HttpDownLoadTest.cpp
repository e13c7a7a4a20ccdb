/*
 * Runs real downloads against the local web service and checks what is left on disk: the stored
 * bytes, the private folder, and nothing at all after a failure. Constructing an HttpDownLoad
 * already sets the transfer off; finish() then runs events until its signal arrives, and the test
 * reads failed(), filePath() and the file. The fixture's tests share one service process, and
 * TearDown resets the time limits that some of them lower. The last test needs no service and
 * checks only the rule that picks the files to convert.
 */
#include "online/HttpDownLoad.h"
#include "online/webService.h"

#include "LocalWebService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>

namespace {

// Has to match what the service serves for version.xml, since whole bodies are compared. The
// Chinese text matters: in plain ASCII the GBK and UTF-8 bytes would be the same and a missing
// conversion would go unnoticed.
const QString versionText =
  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!-- 服务器版本清单：牙齿矫正设计 -->\n"
                 "<filelist><file name=\"sorvane\" dir=\".\" version=\"2.8.0\"/></filelist>\n");
const QString notesText =
  QStringLiteral("<html><body><p>更新说明：修复了若干问题。</p></body></html>\n");

QByteArray gbk(const QString& text)
{
  return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// Holds each byte value 64 times, 16384 bytes in all, so a text conversion or a line-end change on
// the way to disk would show.
QByteArray binaryBody()
{
  QByteArray bytes;
  for (int repeat = 0; repeat < 64; ++repeat)
    for (int b = 0; b < 256; ++b)
      bytes.append(static_cast<char>(b));
  return bytes;
}

// The marker text makes a missing file fail the comparison, where an empty result could pass for
// an empty file.
QByteArray contents(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class HttpDownLoadTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }
  // A fatal failure in SetUp keeps the test body from running, so no test waits on a service that
  // did not start.
  void SetUp() override { ASSERT_TRUE(s_service->isRunning()); }
  void TearDown() override
  {
    online::setTransferTimeoutMs(30000);
    online::setRequestDeadlineMs(60000);
  }

  // Runs one download to its end; the finished signal must come exactly once.
  static void finish(HttpDownLoad& download)
  {
    // The spy is attached after the download was constructed, so the signal has to come from the
    // event loop, even for a download that fails at once.
    QSignalSpy finished(&download, &HttpDownLoad::DownloadFinished);
    ASSERT_TRUE(finished.wait(10000));
    // Another 50 ms of events gives a wrongly repeated signal the time to be counted.
    QTest::qWait(50);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toString(), download.filePath());
  }

  static std::unique_ptr<LocalWebService> s_service;
};

std::unique_ptr<LocalWebService> HttpDownLoadTest::s_service;

} // namespace

TEST_F(HttpDownLoadTest, GbkTextsAreStoredAsUtf8AndEverythingElseByteForByte)
{
  const struct
  {
    const char* file;
    QByteArray stored;
  } cases[] = {
    // Each body leaves the server in two writes cut inside a two-byte character.
    { "version.xml", versionText.toUtf8() }, { "updateLog.html", notesText.toUtf8() },
    { "VERSION.XML", gbk(versionText) },     { "notes.htm", gbk(notesText) },
    { "Update.zip", binaryBody() },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QObject owner;
    HttpDownLoad download(s_service->base() + QStringLiteral("files/") + QLatin1String(c.file),
                          QLatin1String(c.file), online::manifestBounds(), &owner);
    finish(download);
    EXPECT_FALSE(download.failed());
    EXPECT_EQ(QFileInfo(download.filePath()).fileName(), QLatin1String(c.file));
    EXPECT_EQ(contents(download.filePath()), c.stored);
  }
}

TEST_F(HttpDownLoadTest, EachDownloadHasAPrivateFolderGoneWithIt)
{
  // The path is copied out of the block so that it can be checked once both downloads are
  // destroyed.
  QString firstPath;
  {
    HttpDownLoad first(s_service->base() + QStringLiteral("files/version.xml"),
                       QStringLiteral("version.xml"), online::manifestBounds(), nullptr);
    finish(first);
    HttpDownLoad second(s_service->base() + QStringLiteral("files/version.xml"),
                        QStringLiteral("version.xml"), online::manifestBounds(), nullptr);
    finish(second);
    firstPath = first.filePath();
    // Both downloads are alive and use the same file name, so the paths can differ only by folder.
    EXPECT_NE(firstPath, second.filePath());
    const QFileInfo folder(QFileInfo(firstPath).path());
    // The mask drops Qt's separate owner bits and keeps those for user, group and others. Equality
    // therefore means rwx for the user and nothing for the rest, mode 0700.
    EXPECT_EQ(folder.permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(contents(firstPath), versionText.toUtf8()); // whole, not appended to
  }
  EXPECT_FALSE(QFileInfo::exists(firstPath));
}

TEST_F(HttpDownLoadTest, BrokenTransfersReportFailure)
{
  // Lets the transfer that hangs fail long before the 10 s that finish() waits.
  online::setTransferTimeoutMs(300);
  const struct
  {
    QString url;
    QString file;
  } cases[] = {
    { s_service->base() + "files/truncated.bin", "Update.zip" },
    { s_service->base() + "files/truncated.xml", "version.xml" },
    { s_service->base() + "files/missing.xml", "version.xml" },
    { s_service->base() + "files/hang.bin", "Update.zip" },
    { LocalWebService::closedPortBase() + "files/version.xml", "version.xml" },
    // A name that would leave the private folder is never written.
    { s_service->base() + "files/version.xml", "../version.xml" },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    QObject owner;
    HttpDownLoad download(c.url, c.file, online::manifestBounds(), &owner);
    finish(download);
    EXPECT_TRUE(download.failed());
    EXPECT_FALSE(QFileInfo::exists(download.filePath())); // nothing partial is left behind
  }
}

TEST_F(HttpDownLoadTest, DownloadsBeyondTheirBoundsAreAbortedAndLeaveNothing)
{
  // Lowered before the table is built, because the last row reads the deadline into its bounds
  // there.
  online::setRequestDeadlineMs(1500);
  const struct
  {
    const char* scenario;
    online::ReplyBounds bounds;
  } cases[] = {
    { "huge-manifest", online::manifestBounds() }, // announces 300 MB
    { "endless", online::manifestBounds() },       // announces nothing and never ends
    { "ok", { 100, online::requestDeadlineMs() } }, // a package longer than announced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    QObject owner;
    HttpDownLoad download(s_service->base(c.scenario) + "files/version.xml", "version.xml",
                          c.bounds, &owner);
    finish(download);
    EXPECT_TRUE(download.failed());
    // Tells an abort at a bound from an ordinary failure, for which failed() would be true as
    // well.
    EXPECT_TRUE(online::passedBounds(download.reply()));
    EXPECT_FALSE(QFileInfo::exists(download.filePath()));
  }
}

// The part after the last dot decides, in exact lower case: "a.tar.xml" counts, while "xml" has no
// dot and does not.
TEST(GbkTextFileTest, OnlyExactXmlAndHtmlSuffixes)
{
  const struct
  {
    const char* name;
    bool gbk;
  } cases[] = {
    { "version.xml", true }, { "updateLog.html", true }, { "VERSION.XML", false },
    { "a.Html", false },     { "notes.htm", false },     { "Update.zip", false },
    { "xml", false },        { "a.tar.xml", true },
  };
  for (const auto& c : cases)
    EXPECT_EQ(online::isGbkTextFile(QLatin1String(c.name)), c.gbk) << c.name;
}
