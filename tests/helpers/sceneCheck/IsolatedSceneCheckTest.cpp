#include "helpers/sceneCheck/IsolatedSceneCheck.h"
#include "app/CaseFile.h"
#include "helpers/sceneCheck/StartedSceneCheck.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>

namespace {

using Result = IsolatedSceneCheck::Result;

// Vertices in the test scene; an odd count that does not occur elsewhere in its bytes, so the
// count field can be found and damaged.
constexpr qint32 vertexCount = 4321;

// A vertex count whose array needs about 6 GB, beyond the checker's address-space limit.
constexpr qint32 hugeVertexCount = 0x20000000;

// Time a stand-in that never ends may run, in milliseconds, and the bound on the whole wait.
constexpr int shortTimeoutMs = 300;
constexpr qint64 killedWithinMs = 5000;

// A group holding a geode with one geometry drawing a single triangle of its vertices, in "ive"
// bytes.
QByteArray smallSceneBytes()
{
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (int i = 0; i < vertexCount; ++i)
    vertices->push_back(osg::Vec3(float(i), float(i % 7), 1.5f));
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices);
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry);
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->addChild(geode);

  osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension("ive");
  if (!writer)
    return QByteArray();
  std::ostringstream out(std::ios::out | std::ios::binary);
  if (!writer->writeNode(*group, out).success())
    return QByteArray();
  const std::string bytes = out.str();
  return QByteArray(bytes.data(), int(bytes.size()));
}

// The scene with its vertex count raised to `count`; empty when the count field is not found
// exactly once.
QByteArray withVertexCount(const QByteArray& scene, qint32 count)
{
  const QByteArray field(reinterpret_cast<const char*>(&vertexCount), sizeof vertexCount);
  const int at = scene.indexOf(field);
  if (at < 0 || scene.indexOf(field, at + 1) >= 0)
    return QByteArray();
  QByteArray damaged = scene;
  std::memcpy(damaged.data() + at, &count, sizeof count);
  return damaged;
}

QByteArray randomBytes(int size)
{
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> byte(0, 255);
  QByteArray bytes(size, '\0');
  for (char& b : bytes)
    b = char(byte(random));
  return bytes;
}

// An executable shell script in `dir` running `body`.
QString standInScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return QString();
  file.write("#!/bin/sh\n" + body + "\n");
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

} // namespace

TEST(IsolatedSceneCheckTest, judgesSceneBytesByTheNodeTheyGive)
{
  const QByteArray scene = smallSceneBytes();
  ASSERT_FALSE(scene.isEmpty()) << "the \"ive\" plugin is missing";
  const QByteArray hugeArray = withVertexCount(scene, hugeVertexCount);
  ASSERT_FALSE(hugeArray.isEmpty());

  const struct
  {
    const char* name;
    QByteArray bytes;
    Result expected;
  } cases[] = {
    { "valid scene", scene, Result::Ok },
    { "empty", QByteArray(), Result::Refused },
    { "random bytes", randomBytes(4096), Result::Refused },
    // The reader reports success on a cut-off scene, without a node.
    { "cut off", scene.left(scene.size() / 2), Result::Refused },
    // Refused by the memory limit rather than allocated by the reader.
    { "array beyond the memory limit", hugeArray, Result::Refused },
  };
  const IsolatedSceneCheck check(QStringLiteral(SCENE_CHECKER));
  for (const auto& c : cases) {
    EXPECT_EQ(check.check(c.bytes), c.expected) << c.name;
    EXPECT_EQ(check.start()->check(c.bytes), c.expected) << c.name << ", checker started ahead";
  }
}

TEST(IsolatedSceneCheckTest, failingCheckersNeverPass)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString notExecutable = dir.filePath(QStringLiteral("plain-file"));
  QFile plain(notExecutable);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();

  // Large enough that the checker exits with input still unwritten.
  const QByteArray scene = smallSceneBytes() + randomBytes(4 * 1024 * 1024);
  const struct
  {
    const char* name;
    QString program;
    Result expected;
  } cases[] = {
    { "exits with a code it never gives", QStringLiteral("/bin/false"), Result::Crashed },
    { "killed by a signal", standInScript(dir, "segv", "kill -SEGV $$"), Result::Crashed },
    { "says yes without reading", standInScript(dir, "yes", "exit 0"), Result::Ok },
    { "missing", dir.filePath(QStringLiteral("no-such-checker")), Result::CheckerMissing },
    { "not executable", notExecutable, Result::CheckerMissing },
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsolatedSceneCheck(c.program).check(scene), c.expected) << c.name;
}

// Whoever starts the program may leave SIGCHLD ignored, which survives exec; the system then
// takes every checker's exit status. The rows above run again in a copy of this test program
// started that way, and a status taken all the same is no pass.
TEST(IsolatedSceneCheckTest, aCheckerWhoseStatusIsLostNeverPasses)
{
  QProcess started;
  started.setProcessChannelMode(QProcess::MergedChannels);
  started.start(QStringLiteral("/usr/bin/env"),
                { QStringLiteral("--ignore-signal=CHLD"), QCoreApplication::applicationFilePath(),
                  QStringLiteral("--gtest_filter=IsolatedSceneCheckTest.judges*:"
                                 "IsolatedSceneCheckTest.failingCheckers*") });
  ASSERT_TRUE(started.waitForFinished(120000));
  EXPECT_EQ(started.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(started.exitCode(), 0) << started.readAll().toStdString();

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray scene = smallSceneBytes();
  const QString saysYes = standInScript(dir, "yes", "cat > /dev/null; exit 0");
  const auto previous = std::signal(SIGCHLD, SIG_IGN);
  const Result lostYes = IsolatedSceneCheck(saysYes).check(scene);
  const Result lostReal = IsolatedSceneCheck(QStringLiteral(SCENE_CHECKER)).check(scene);
  std::signal(SIGCHLD, previous);
  EXPECT_EQ(lostYes, Result::VerdictLost);
  EXPECT_EQ(lostReal, Result::VerdictLost);
}

TEST(IsolatedSceneCheckTest, killsACheckerThatDoesNotFinishInTime)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const IsolatedSceneCheck check(standInScript(dir, "hang", "exec sleep 60"));
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(check.check(smallSceneBytes(), shortTimeoutMs), Result::TimedOut);
  EXPECT_LT(timer.elapsed(), killedWithinMs);
}

TEST(IsolatedSceneCheckTest, aCheckerStartedAheadButNeverGivenBytesIsEnded)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pidFile = dir.filePath(QStringLiteral("pid"));
  const IsolatedSceneCheck check(
    standInScript(dir, "waits", "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60"));
  auto started = check.start();
  QFile written(pidFile);
  QElapsedTimer timer;
  timer.start();
  while (written.size() == 0 && timer.elapsed() < killedWithinMs)
    QThread::msleep(10);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const pid_t pid = written.readAll().trimmed().toInt();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, 0), 0) << "the checker should be waiting for its bytes";

  started.reset();
  EXPECT_EQ(::kill(pid, 0), -1) << "the checker is still there";
  EXPECT_EQ(errno, ESRCH);
  EXPECT_LT(timer.elapsed(), killedWithinMs);
}

// The checker's allocator is asked for large pages; tunables set for the program still reach it.
TEST(IsolatedSceneCheckTest, theCheckerKeepsTheTunablesAndAsksForLargePages)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString seen = dir.filePath(QStringLiteral("tunables"));
  const IsolatedSceneCheck check(standInScript(
    dir, "env", "printf %s \"$GLIBC_TUNABLES\" > '" + seen.toUtf8() + "'; cat > /dev/null"));
  const struct
  {
    const char* ours; // nullptr: not set
    const char* checkers;
  } cases[] = {
    { nullptr, "glibc.malloc.hugetlb=1" },
    { "glibc.malloc.check=0", "glibc.malloc.check=0:glibc.malloc.hugetlb=1" },
  };
  const QByteArray before = qgetenv("GLIBC_TUNABLES");
  const bool wasSet = qEnvironmentVariableIsSet("GLIBC_TUNABLES");
  for (const auto& c : cases) {
    if (c.ours)
      qputenv("GLIBC_TUNABLES", c.ours);
    else
      qunsetenv("GLIBC_TUNABLES");
    EXPECT_EQ(check.check(smallSceneBytes()), Result::Ok);
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(c.checkers)) << (c.ours ? c.ours : "(not set)");
  }
  if (wasSet)
    qputenv("GLIBC_TUNABLES", before);
  else
    qunsetenv("GLIBC_TUNABLES");
}

TEST(IsolatedSceneCheckTest, findsTheCheckerNextToTheProgram)
{
  const IsolatedSceneCheck check;
  EXPECT_EQ(check.programPath(),
            QDir(QCoreApplication::applicationDirPath())
              .filePath(QString::fromLatin1(IsolatedSceneCheck::checkerFileName)));
  // The tests are built into the program's folder, so the real checker is found there.
  if (QFileInfo(check.programPath()).canonicalFilePath() ==
      QFileInfo(QStringLiteral(SCENE_CHECKER)).canonicalFilePath()) {
    EXPECT_EQ(check.check(smallSceneBytes()), Result::Ok);
  }
}

TEST(IsolatedSceneCheckTest, passesTheSampleCaseScene)
{
  const CaseFile::DecodeResult sample = CaseFile::readFile(QStringLiteral(SAMPLE_CASE_FILE));
  if (sample.error == CaseFile::Error::CannotOpen)
    GTEST_SKIP() << "no sample case at " << SAMPLE_CASE_FILE;
  ASSERT_TRUE(sample.ok()) << CaseFile::errorText(sample.error);

  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(IsolatedSceneCheck(QStringLiteral(SCENE_CHECKER)).check(sample.record.sceneData),
            Result::Ok);
  const qint64 elapsedMs = timer.elapsed();
  RecordProperty("checkMs", int(elapsedMs));
  std::printf("scene check of the sample case (%d bytes): %lld ms\n",
              sample.record.sceneData.size(), static_cast<long long>(elapsedMs));
}
