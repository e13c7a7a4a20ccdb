#include "app/sceneCheck/StartedSceneCheck.h"

#include "app/sceneCheck/sceneCheckExitCode.h"
#include "platform/ProcessLaunch.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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

// The setting that has the checker's allocator ask for large pages, where the system lends them
// on request: reading a scene touches megabytes of fresh memory, and in small pages the faults
// cost about as much as the read itself. A C library without the setting ignores it.
constexpr char tunablesName[] = "GLIBC_TUNABLES=";
constexpr char largePagesTunable[] = "glibc.malloc.hugetlb=1";

// Our environment for the checker, with the large-page setting added to any tunables already
// set.
std::vector<QByteArray> checkerEnvironment()
{
  std::vector<QByteArray> entries;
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
  return entries;
}

// Starts the checker with the read end of a new pipe as its standard input and standard output
// going nowhere; its warnings go to our diagnostic output. Returns the checker, and the pipe's
// write end in `input`.
platform::ChildProcess startChecker(const QString& program, OwnedFd& input)
{
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return platform::ChildProcess();
  const OwnedFd readEnd(ends[0]);
  input.reset(ends[1]);
  const platform::ProcessLaunch launch(program, QStringList(),
                                       { { STDIN_FILENO, readEnd.get() },
                                         { STDOUT_FILENO, platform::nullDevice },
                                         { STDERR_FILENO, STDERR_FILENO } },
                                       checkerEnvironment());
  platform::ChildProcess checker(launch.start());
  if (checker.isRunning())
    ::fcntl(input.get(), F_SETFL, O_NONBLOCK);
  return checker;
}

} // namespace

StartedSceneCheck::StartedSceneCheck(const QString& programPath)
{
  OwnedFd input;
  m_checker = startChecker(programPath, input);
  if (m_checker.isRunning())
    m_input = input.release();
}

StartedSceneCheck::~StartedSceneCheck()
{
  if (m_input >= 0)
    ::close(m_input);
}

IsolatedSceneCheck::Result StartedSceneCheck::check(const QByteArray& sceneBytes, int timeoutMs)
{
  using Result = IsolatedSceneCheck::Result;
  if (!m_checker.isRunning())
    return Result::CheckerMissing;
  if (sceneBytes.isEmpty())
    return Result::Refused; // the destructor ends the checker
  const QDeadlineTimer deadline(timeoutMs);
  const bool written = writeInput(m_input, sceneBytes, deadline);
  // Closing the input ends it for the checker once it has read what was written.
  ::close(std::exchange(m_input, -1));
  const std::optional<int> ended = written ? m_checker.waitForExit(deadline) : std::nullopt;
  if (!ended)
    return Result::TimedOut; // the destructor kills the checker
  const int status = *ended;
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
