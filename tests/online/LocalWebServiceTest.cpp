#include "LocalWebService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const parentRole = "SORVANE_TEST_SERVICE_PARENT";

// A process gone, or dead and waiting for its parent (init) to collect it.
bool hasEnded(qint64 pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return true;
  const QByteArray line = stat.readAll();
  return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

// This test runs itself again as the service's parent, which dies at once without a chance to
// clean up; the service must not outlive it.
TEST(LocalWebServiceTest, EndsWhenTheProcessThatStartedItDies)
{
  if (qEnvironmentVariableIsSet(parentRole)) {
    LocalWebService service;
    std::printf("service %lld\n", static_cast<long long>(service.processId()));
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
  }
  // What the dead parent leaves in its temporary folder goes with this one.
  QTemporaryDir temporary;
  QProcess parent;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QLatin1String(parentRole), QStringLiteral("1"));
  environment.insert(QStringLiteral("TMPDIR"), temporary.path());
  parent.setProcessEnvironment(environment);
  parent.start(QCoreApplication::applicationFilePath(),
               { QStringLiteral("--gtest_filter=LocalWebServiceTest.*") });
  ASSERT_TRUE(parent.waitForFinished(60000));
  ASSERT_EQ(parent.exitStatus(), QProcess::CrashExit);
  qint64 servicePid = 0;
  for (const QByteArray& line : parent.readAllStandardOutput().split('\n'))
    if (line.startsWith("service "))
      servicePid = line.mid(8).toLongLong();
  ASSERT_GT(servicePid, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(servicePid); }, 20000));
  if (!hasEnded(servicePid))
    ::kill(static_cast<pid_t>(servicePid), SIGKILL);
}
