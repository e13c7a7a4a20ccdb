#include "helpers/sceneCheck/StartedSceneCheck.h"

#include "helpers/sceneCheck/sceneCheckExitCode.h"
#include "platform/OwnedDescriptor.h"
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
#include <unistd.h>

extern char** environ;

namespace {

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
// write end in `input` while it runs.
platform::ChildProcess startChecker(const QString& program, platform::OwnedDescriptor& input)
{
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return platform::ChildProcess();
  const platform::OwnedDescriptor readEnd(ends[0]);
  platform::OwnedDescriptor writeEnd(ends[1]);
  const platform::ProcessLaunch launch(program, QStringList(),
                                       { { STDIN_FILENO, readEnd.get() },
                                         { STDOUT_FILENO, platform::nullDevice },
                                         { STDERR_FILENO, STDERR_FILENO } },
                                       checkerEnvironment());
  platform::ChildProcess checker(launch.start());
  if (checker.isRunning()) {
    ::fcntl(writeEnd.get(), F_SETFL, O_NONBLOCK);
    input = std::move(writeEnd);
  }
  return checker;
}

// The checker's verdict on the bytes from how it ended.
IsolatedSceneCheck::Result verdictOf(const platform::ChildOutcome& ended)
{
  using Result = IsolatedSceneCheck::Result;
  using Kind = platform::ChildOutcome::Kind;
  switch (ended.kind) {
    case Kind::Lost:
      return Result::VerdictLost;
    case Kind::Killed:
      return Result::Crashed;
    case Kind::Exited:
      break;
  }
  switch (ended.exitCode) {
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

} // namespace

StartedSceneCheck::StartedSceneCheck(const QString& programPath)
  : m_checker(startChecker(programPath, m_input))
{}

StartedSceneCheck::~StartedSceneCheck() = default;

IsolatedSceneCheck::Result StartedSceneCheck::check(const QByteArray& sceneBytes, int timeoutMs)
{
  using Result = IsolatedSceneCheck::Result;
  if (!m_checker.isRunning())
    return Result::CheckerMissing;
  if (sceneBytes.isEmpty())
    return Result::Refused; // the destructor ends the checker
  const QDeadlineTimer deadline(timeoutMs);
  const bool written = writeInput(m_input.get(), sceneBytes, deadline);
  // Closing the input ends it for the checker once it has read what was written.
  m_input.reset();
  const std::optional<platform::ChildOutcome> ended =
    written ? m_checker.waitForExit(deadline) : std::nullopt;
  if (!ended)
    return Result::TimedOut; // the destructor kills the checker
  return verdictOf(*ended);
}
