#include "app/sceneCheck/StartedSceneCheck.h"

#include "app/sceneCheck/sceneCheckExitCode.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Time left to reap a killed checker, in milliseconds; a killed process is gone at once.
constexpr int reapAfterKillMs = 5000;

// A file descriptor closed when it goes out of scope.
class OwnedFd
{
public:
  explicit OwnedFd(int fd = -1)
    : m_fd(fd)
  {}
  ~OwnedFd() { reset(); }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  int get() const { return m_fd; }
  int release() { return std::exchange(m_fd, -1); }
  void reset(int fd = -1)
  {
    if (m_fd >= 0)
      ::close(m_fd);
    m_fd = fd;
  }

private:
  int m_fd;
};

// SIGPIPE held back on this thread while it lives: a checker that exits before reading all its
// input turns the rest of the write into EPIPE instead of a signal that ends the program. A
// SIGPIPE raised meanwhile is taken off the thread before the mask is restored.
class HeldBrokenPipe
{
public:
  HeldBrokenPipe()
  {
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
  }
  ~HeldBrokenPipe()
  {
    const timespec noWait{};
    while (sigtimedwait(&m_pipe, nullptr, &noWait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  }
  HeldBrokenPipe(const HeldBrokenPipe&) = delete;
  HeldBrokenPipe& operator=(const HeldBrokenPipe&) = delete;

private:
  sigset_t m_pipe;
  sigset_t m_previous;
};

int remainingMs(const QDeadlineTimer& deadline)
{
  return static_cast<int>(deadline.remainingTime());
}

// Waits until `fd` is ready for `events` or the deadline passes; false on the deadline.
bool waitReady(int fd, short events, const QDeadlineTimer& deadline)
{
  pollfd ready{ fd, events, 0 };
  for (;;) {
    const int got = ::poll(&ready, 1, remainingMs(deadline));
    if (got > 0)
      return true;
    if (got == 0 || errno != EINTR)
      return false;
  }
}

// Writes the bytes to the checker's input. True once all are written or the checker has closed
// its input (it has made up its mind); false when the deadline passes first.
bool writeInput(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
  const HeldBrokenPipe held;
  const char* next = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
    if (written > 0) {
      next += written;
      left -= written;
    } else if (written < 0 && errno == EAGAIN) {
      if (!waitReady(fd, POLLOUT, deadline))
        return false;
    } else if (written < 0 && errno != EINTR) {
      return true; // EPIPE: the checker no longer reads
    }
  }
  return true;
}

// Interval at which a checker's exit is looked for where the system gives no process handle to
// wait on, in milliseconds.
constexpr long exitPollMs = 5;

// The exit status of the checker, waiting until the deadline; false when it is still running.
bool waitForExit(pid_t pid, const QDeadlineTimer& deadline, int& status)
{
  const OwnedFd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (exited.get() >= 0) {
    if (!waitReady(exited.get(), POLLIN, deadline))
      return false;
  } else {
    const timespec pause{ 0, exitPollMs * 1000 * 1000 };
    for (;;) {
      const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
      if (reaped == pid)
        return true;
      if (reaped < 0 && errno != EINTR)
        return false;
      if (deadline.hasExpired())
        return false;
      ::nanosleep(&pause, nullptr);
    }
  }
  pid_t reaped = -1;
  do
    reaped = ::waitpid(pid, &status, 0);
  while (reaped < 0 && errno == EINTR);
  return reaped == pid;
}

void killAndReap(pid_t pid)
{
  ::kill(pid, SIGKILL);
  int status = 0;
  waitForExit(pid, QDeadlineTimer(reapAfterKillMs), status);
}

// The setting that has the checker's allocator ask for large pages, where the system lends them
// on request: reading a scene touches megabytes of fresh memory, and in small pages the faults
// cost about as much as the read itself. A C library without the setting ignores it.
constexpr char tunablesName[] = "GLIBC_TUNABLES=";
constexpr char largePagesTunable[] = "glibc.malloc.hugetlb=1";

// Our environment for the checker, with the large-page setting added to any tunables already
// set. `entries` holds the texts the returned pointers point into.
std::vector<char*> checkerEnvironment(std::vector<QByteArray>& entries)
{
  bool tunablesSet = false;
  for (char** entry = environ; *entry; ++entry) {
    entries.emplace_back(*entry);
    if (std::strncmp(*entry, tunablesName, sizeof tunablesName - 1) == 0) {
      entries.back() += QByteArray(":") + largePagesTunable;
      tunablesSet = true;
    }
  }
  if (!tunablesSet)
    entries.push_back(QByteArray(tunablesName) + largePagesTunable);
  std::vector<char*> pointers;
  pointers.reserve(entries.size() + 1);
  for (QByteArray& entry : entries)
    pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the checker with the read end of a new pipe as its standard input and standard output
// going nowhere; its warnings go to our diagnostic output. Returns the child's id, or -1, and
// the pipe's write end in `input`. Spawned rather than forked: a fork would copy the page tables
// of the whole program, which costs more than the check itself once a case is open.
pid_t spawnChecker(const QString& program, OwnedFd& input)
{
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return -1;
  const OwnedFd readEnd(ends[0]);
  input.reset(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const QByteArray path = QFile::encodeName(program);
  char* const argv[] = { const_cast<char*>(path.constData()), nullptr };
  // The checker starts with no signal blocked and a broken pipe at its default, whatever the
  // calling thread holds back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &brokenPipe);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<QByteArray> entries;
  const std::vector<char*> environment = checkerEnvironment(entries);
  pid_t pid = -1;
  const int failed =
    posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0)
    return -1;
  ::fcntl(input.get(), F_SETFL, O_NONBLOCK);
  return pid;
}

} // namespace

StartedSceneCheck::StartedSceneCheck(const QString& programPath)
{
  OwnedFd input;
  m_pid = spawnChecker(programPath, input);
  if (m_pid >= 0)
    m_input = input.release();
}

StartedSceneCheck::~StartedSceneCheck()
{
  if (m_input >= 0)
    ::close(m_input);
  if (m_pid >= 0)
    killAndReap(m_pid);
}

IsolatedSceneCheck::Result StartedSceneCheck::check(const QByteArray& sceneBytes, int timeoutMs)
{
  using Result = IsolatedSceneCheck::Result;
  if (m_pid < 0)
    return Result::CheckerMissing;
  if (sceneBytes.isEmpty())
    return Result::Refused; // the destructor ends the checker
  const QDeadlineTimer deadline(timeoutMs);
  const bool written = writeInput(m_input, sceneBytes, deadline);
  // Closing the input ends it for the checker once it has read what was written.
  ::close(std::exchange(m_input, -1));
  int status = 0;
  if (!written || !waitForExit(m_pid, deadline, status))
    return Result::TimedOut; // the destructor kills the checker
  m_pid = -1;
  if (!WIFEXITED(status))
    return Result::Crashed;
  switch (WEXITSTATUS(status)) {
    case app::sceneCheckNodeRead:
      return Result::Ok;
    case app::sceneCheckRefused:
    case app::sceneCheckNoReader:
      // Without the plugin the program cannot read the scene either: the case is refused.
      return Result::Refused;
    default:
      return Result::Crashed;
  }
}
