#include "platform/ChildProcess.h"

#include "platform/OwnedDescriptor.h"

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

// How `pid` ended when it has, without waiting.
std::optional<ChildOutcome> reapedNow(pid_t pid)
{
  int status = 0;
  pid_t reaped = -1;
  do
    reaped = ::waitpid(pid, &status, WNOHANG);
  while (reaped < 0 && errno == EINTR);
  if (reaped == pid)
    return ChildOutcome::fromWaitStatus(status);
  // No such child any more: the system reaped it, and `status` was never filled in.
  if (reaped < 0 && errno == ECHILD)
    return ChildOutcome();
  return std::nullopt;
}

} // namespace

ChildOutcome ChildOutcome::fromWaitStatus(int status)
{
  ChildOutcome outcome;
  if (WIFEXITED(status)) {
    outcome.kind = Kind::Exited;
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.kind = Kind::Killed;
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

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

std::optional<ChildOutcome> ChildProcess::waitForExit(const QDeadlineTimer& deadline,
                                                      const std::atomic_bool* cancelled)
{
  if (m_pid <= 0)
    return std::nullopt;
  // A process handle becomes readable when the child ends; without one, the child is looked at.
  const OwnedDescriptor handle(static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0)));
  std::optional<ChildOutcome> outcome;
  for (;;) {
    outcome = reapedNow(m_pid);
    if (outcome || deadline.hasExpired() || (cancelled && cancelled->load()))
      break;
    const qint64 left = deadline.remainingTime();
    qint64 look = (cancelled || !handle.isOpen()) ? lookIntervalMs : left;
    if (left >= 0)
      look = qMin(look, left);
    if (handle.isOpen()) {
      pollfd ended{ handle.get(), POLLIN, 0 };
      ::poll(&ended, 1, static_cast<int>(look));
    } else {
      ::usleep(static_cast<useconds_t>(look * 1000));
    }
  }
  if (outcome)
    m_pid = -1;
  return outcome;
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
