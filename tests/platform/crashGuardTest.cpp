#include "platform/crashGuard.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

TEST(CrashGuard, RecordNameIsTheLocalTimeOfTheFault)
{
  const struct
  {
    QDateTime time;
    const char* name;
  } cases[] = {
    { QDateTime({ 2024, 3, 5 }, { 7, 8, 9 }, Qt::UTC), "2024-03-05-07-08-09.dmp" },
    { QDateTime({ 1970, 1, 1 }, { 0, 0, 0 }, Qt::UTC), "1970-01-01-00-00-00.dmp" },
    { QDateTime({ 2024, 2, 29 }, { 23, 59, 59 }, Qt::UTC), "2024-02-29-23-59-59.dmp" },
    { QDateTime({ 2000, 12, 31 }, { 12, 0, 0 }, Qt::UTC), "2000-12-31-12-00-00.dmp" },
    { QDateTime({ 1969, 12, 31 }, { 23, 0, 0 }, Qt::UTC), "1969-12-31-23-00-00.dmp" },
    { QDateTime({ 2100, 3, 1 }, { 0, 0, 1 }, Qt::UTC), "2100-03-01-00-00-01.dmp" },
  };
  for (const auto& c : cases) {
    char name[platform::crashRecordNameSize];
    platform::formatCrashRecordName(c.time.toSecsSinceEpoch(), name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(CrashGuard, HexTextsHaveNoLeadingZeros)
{
  const struct
  {
    unsigned long long value;
    const char* text;
  } cases[] = {
    { 11, "0xb" },
    { 0, "0x0" },
    { 0xc0000005ULL, "0xc0000005" },
    { 0x55d0c0ffee10ULL, "0x55d0c0ffee10" },
    { ~0ULL, "0xffffffffffffffff" },
  };
  for (const auto& c : cases) {
    char text[platform::hexTextSize];
    platform::formatHexText(c.value, text);
    EXPECT_STREQ(text, c.text);
  }
}

namespace {

std::atomic<pid_t> faultingWorker{ 0 };

// The state letter of thread `thread` of this process ('R' running, 'S' asleep...).
char threadState(pid_t thread)
{
  QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
  if (!stat.open(QIODevice::ReadOnly))
    return '?';
  const QByteArray fields = stat.readAll();
  const int nameEnd = fields.lastIndexOf(')');
  return nameEnd < 0 ? '?' : fields.at(nameEnd + 2);
}

// A report during which a worker thread faults; it goes on once the worker is parked.
void reportWhileAWorkerFaults(const char*, const char*)
{
  std::thread([] {
    faultingWorker = pid_t(syscall(SYS_gettid));
    raise(SIGSEGV);
  }).detach();
  QDeadlineTimer patience(60000);
  while ((faultingWorker == 0 || threadState(faultingWorker) != 'S') && !patience.hasExpired()) {
    platform::crashReportAlive();
    QThread::msleep(5);
  }
  std::fputs("report finished\n", stderr);
}

// A report that faults itself.
void reportThatFaults(const char*, const char*)
{
  raise(SIGSEGV);
}

} // namespace

// The report runs on the GUI thread (here the test's): a fault on another thread meanwhile is
// parked and the report finishes, while a fault of the report itself hands it to a fresh process
// with the first fault's code and address.
TEST(CrashGuardDeathTest, OnlyAFaultOfTheReportItselfHandsItToAFreshProcess)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString marker = folder.filePath(QStringLiteral("fresh"));
  const QString program = folder.filePath(QStringLiteral("fresh.sh"));
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                 .arg(marker)
                 .toUtf8());
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  const auto faultWith = [&](platform::CrashReporter reporter) {
    platform::installCrashGuard(folder.filePath(QStringLiteral("dumps")), program);
    platform::setCrashReporter(reporter);
    raise(SIGSEGV);
  };
  EXPECT_EXIT(faultWith(&reportWhileAWorkerFaults), ::testing::ExitedWithCode(128 + SIGSEGV),
              "report finished");
  EXPECT_FALSE(QFileInfo::exists(marker));

  EXPECT_EXIT(faultWith(&reportThatFaults), ::testing::ExitedWithCode(128 + SIGSEGV), "");
  QDeadlineTimer patience(60000);
  while (!QFileInfo::exists(marker) && !patience.hasExpired())
    QThread::msleep(5);
  QFile fresh(marker);
  ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
  EXPECT_TRUE(fresh.readAll().startsWith(QByteArray("crashreport 0xb 0x")));
  EXPECT_FALSE(QDir(folder.filePath(QStringLiteral("dumps"))).entryList(QDir::Files).isEmpty());
}
