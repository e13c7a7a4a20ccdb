#include "platform/ChildProcess.h"
#include "platform/ProcessLaunch.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the child wrote to the pipe whose write end `writeEnd` this process then closes.
QByteArray readAll(int readEnd, int writeEnd)
{
  ::close(writeEnd);
  QByteArray text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(readEnd, buffer, sizeof buffer)) > 0)
    text.append(buffer, int(n));
  ::close(readEnd);
  return text;
}

} // namespace

// A child gets the descriptors it is given and no other of ours, no blocked signal and a broken
// pipe at its default, whatever the starting thread blocks and this process ignores.
TEST(ProcessLaunch, ChildGetsItsDescriptorsAndAPlainSignalState)
{
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  // Inherited by anything spawned without care; told apart by its name.
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray strayPath = QFile::encodeName(folder.filePath(QStringLiteral("stray")));
  const int stray = ::open(strayPath.constData(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(stray, 0);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGPIPE);
  sigaddset(&blocked, SIGUSR1);
  sigset_t previous;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
  const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);

  // The shell's own descriptors, as a child of it lists them.
  const platform::ProcessLaunch launch(
    QStringLiteral("/bin/sh"),
    { QStringLiteral("-c"), QStringLiteral("ls -l /proc/$$/fd; grep -E '^Sig(Blk|Ign)' "
                                           "/proc/$$/status; echo channel >&4") },
    { { STDIN_FILENO, platform::nullDevice },
      { STDOUT_FILENO, ends[1] },
      { STDERR_FILENO, STDERR_FILENO },
      { 4, ends[1] } });
  platform::ChildProcess child(launch.start());
  std::signal(SIGPIPE, previousPipe);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::close(stray);
  ASSERT_TRUE(child.isRunning());

  const QByteArray said = readAll(ends[0], ends[1]);
  EXPECT_FALSE(said.contains("stray")) << said.toStdString();
  QStringList descriptors;
  for (const QByteArray& line : said.split('\n'))
    if (line.contains(" -> "))
      descriptors << QString::fromUtf8(line.split(' ').value(line.split(' ').indexOf("->") - 1));
  EXPECT_EQ(descriptors, QStringList({ "0", "1", "2", "4" })) << said.toStdString();
  EXPECT_TRUE(said.contains(" 0 -> /dev/null")) << said.toStdString();
  EXPECT_TRUE(said.contains("SigBlk:\t0000000000000000")) << said.toStdString();
  const int ignored = said.indexOf("SigIgn:\t");
  ASSERT_GE(ignored, 0);
  const bool pipeIgnored =
    said.mid(ignored + 8, 16).toULongLong(nullptr, 16) & (1ull << (SIGPIPE - 1));
  EXPECT_FALSE(pipeIgnored) << said.toStdString();
  EXPECT_TRUE(said.endsWith("channel\n")) << said.toStdString();
  const std::optional<int> status = child.waitForExit(QDeadlineTimer(QDeadlineTimer::Forever));
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(child.isRunning());
}

// A child is waited for until it ends, the deadline passes or the caller cancels, is seen to have
// ended by itself, and is killed and reaped when its owner goes.
TEST(ChildProcess, WaitsEndsAndReaps)
{
  const auto start = [](const char* script) {
    const platform::ProcessLaunch launch(QStringLiteral("/bin/sh"),
                                         { QStringLiteral("-c"), QString::fromLatin1(script) },
                                         { { STDERR_FILENO, STDERR_FILENO } });
    return platform::ChildProcess(launch.start());
  };

  platform::ChildProcess exits = start("exit 3");
  const std::optional<int> status = exits.waitForExit(QDeadlineTimer(QDeadlineTimer::Forever));
  ASSERT_TRUE(status);
  EXPECT_EQ(WEXITSTATUS(*status), 3);

  platform::ChildProcess sleeper = start("exec sleep 600");
  ASSERT_TRUE(sleeper.isAlive());
  EXPECT_FALSE(sleeper.waitForExit(QDeadlineTimer(0)));
  const std::atomic_bool cancelled{ true };
  EXPECT_FALSE(sleeper.waitForExit(QDeadlineTimer(QDeadlineTimer::Forever), &cancelled));
  const pid_t pid = sleeper.pid();
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  // Seen as ended once the system has ended it: looked at until then.
  while (sleeper.isAlive())
    ::usleep(1000);
  EXPECT_FALSE(sleeper.isRunning());
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1); // reaped already

  pid_t killed = -1;
  {
    platform::ChildProcess owned = start("exec sleep 600");
    killed = owned.pid();
    ASSERT_GT(killed, 0);
  }
  EXPECT_EQ(::kill(killed, 0), -1); // killed and reaped: no such process
}
