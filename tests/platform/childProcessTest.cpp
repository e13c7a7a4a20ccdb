#include "platform/ChildProcess.h"
#include "platform/OwnedDescriptor.h"
#include "platform/ProcessLaunch.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <string>
#include <utility>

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
  const auto ended = child.waitForExit(QDeadlineTimer(QDeadlineTimer::Forever));
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->kind, platform::ChildOutcome::Kind::Exited);
  EXPECT_EQ(ended->exitCode, 0);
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
  const auto ended = exits.waitForExit(QDeadlineTimer(QDeadlineTimer::Forever));
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->exitCode, 3);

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

// How a child ended is told apart from a status the system took: with SIGCHLD ignored, a child
// that exits 0 is lost, never "exited 0".
TEST(ChildProcess, TellsAnExitAKillAndALostStatusApart)
{
  using Kind = platform::ChildOutcome::Kind;
  const struct
  {
    const char* script;
    bool childSignalIgnored;
    Kind kind;
    int exitCode;
    int signal;
  } cases[] = {
    { "exit 3", false, Kind::Exited, 3, 0 },
    { "exit 0", false, Kind::Exited, 0, 0 },
    { "kill -TERM $$", false, Kind::Killed, 0, SIGTERM },
    { "exit 0", true, Kind::Lost, 0, 0 },
    { "kill -TERM $$", true, Kind::Lost, 0, 0 },
  };
  for (const auto& c : cases) {
    const auto previous = std::signal(SIGCHLD, c.childSignalIgnored ? SIG_IGN : SIG_DFL);
    const platform::ProcessLaunch launch(QStringLiteral("/bin/sh"),
                                         { QStringLiteral("-c"), QString::fromLatin1(c.script) },
                                         { { STDERR_FILENO, STDERR_FILENO } });
    platform::ChildProcess child(launch.start());
    const auto ended = child.waitForExit(QDeadlineTimer(QDeadlineTimer::Forever));
    std::signal(SIGCHLD, previous);
    const std::string what =
      std::string(c.script) + (c.childSignalIgnored ? ", SIGCHLD ignored" : "");
    ASSERT_TRUE(ended) << what;
    EXPECT_EQ(ended->kind, c.kind) << what;
    EXPECT_EQ(ended->exitCode, c.exitCode) << what;
    EXPECT_EQ(ended->signal, c.signal) << what;
    EXPECT_FALSE(child.isRunning()) << what;
  }
}

// A descriptor is closed once by whoever owns it last, and not at all once released.
TEST(OwnedDescriptor, ClosesWhatItOwnsOnce)
{
  const auto isOpen = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  {
    platform::OwnedDescriptor first(ends[0]);
    platform::OwnedDescriptor second(std::move(first));
    EXPECT_EQ(second.get(), ends[0]);
    platform::OwnedDescriptor third(ends[1]);
    third = std::move(second); // closes the write end it held
    EXPECT_FALSE(isOpen(ends[1]));
    EXPECT_TRUE(isOpen(ends[0]));
    EXPECT_EQ(third.release(), ends[0]);
  }
  EXPECT_TRUE(isOpen(ends[0]));
  {
    const platform::OwnedDescriptor last(ends[0]);
  }
  EXPECT_FALSE(isOpen(ends[0]));
}
