#include "platform/processInstances.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

TEST(ProcessInstances, CountsEveryProcessOfTheExecutableName)
{
  const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // Other tests of this program may run beside this one.
  EXPECT_TRUE(platform::processesNamed(ownName).contains(getpid()));
  EXPECT_TRUE(platform::processesNamed(QString()).isEmpty());

  // Two copies of a harmless program under one long name: both found, by their file name
  // (longer than the kernel keeps as a command name), never by a prefix of it.
  QTemporaryDir dir;
  const QString program = dir.filePath("sorvane-instance-probe");
  ASSERT_TRUE(QFile::copy("/bin/sleep", program));
  QProcess first;
  QProcess second;
  first.start(program, { "30" });
  second.start(program, { "30" });
  ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
  QList<pid_t> found = platform::processesNamed("sorvane-instance-probe");
  std::sort(found.begin(), found.end());
  QList<pid_t> started = { static_cast<pid_t>(first.processId()),
                           static_cast<pid_t>(second.processId()) };
  std::sort(started.begin(), started.end());
  EXPECT_EQ(found, started);
  EXPECT_TRUE(platform::processesNamed("sorvane-instance").isEmpty());
  first.kill();
  second.kill();
  first.waitForFinished();
  second.waitForFinished();
}
