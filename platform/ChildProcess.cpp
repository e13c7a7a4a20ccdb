#include "platform/ChildProcess.h"

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <utility>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// How often a waiting caller looks whether it was cancelled, or whether the child ended where
// the system gives no process handle to wait on, in milliseconds.
constexpr qint64 lookIntervalMs = 10;

// The wait status of `pid` when it has ended, without waiting.
std::optional<int> reapedNow(pid_t pid)
{
  int status = 0;
  pid_t reaped = -1;
  do
    reaped = ::waitpid(pid, &status, WNOHANG);
  while (reaped < 0 && errno == EINTR);
  if (reaped == pid || (reaped < 0 && errno == ECHILD))
    return status;
  return std::nullopt;
}

} // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
  : m_pid(std::exchange(other.m_pid, -1))
{}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
  if (this != &other) {
    kill();
    m_pid = std::exchange(other.m_pid, -1);
  }
  return *this;
}

bool ChildProcess::isAlive()
{
  if (m_pid <= 0)
    return false;
  if (!reapedNow(m_pid))
    return true;
  m_pid = -1;
  return false;
}

std::optional<int> ChildProcess::waitForExit(const QDeadlineTimer& deadline,
                                             const std::atomic_bool* cancelled)
{
  if (m_pid <= 0)
    return std::nullopt;
  // A process handle becomes readable when the child ends; without one, the child is looked at.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
  std::optional<int> status;
  for (;;) {
    status = reapedNow(m_pid);
    if (status || deadline.hasExpired() || (cancelled && cancelled->load()))
      break;
    const qint64 left = deadline.remainingTime();
    qint64 look = (cancelled || handle < 0) ? lookIntervalMs : left;
    if (left >= 0)
      look = qMin(look, left);
    if (handle >= 0) {
      pollfd ended{ handle, POLLIN, 0 };
      ::poll(&ended, 1, static_cast<int>(look));
    } else {
      ::usleep(static_cast<useconds_t>(look * 1000));
    }
  }
  if (handle >= 0)
    ::close(handle);
  if (status)
    m_pid = -1;
  return status;
}

void ChildProcess::kill()
{
  if (m_pid <= 0)
    return;
  ::kill(m_pid, SIGKILL);
  int status = 0;
  while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
}

} // namespace platform
