#pragma once

#include <QDeadlineTimer>

#include <sys/types.h>

#include <atomic>
#include <optional>

namespace platform {

// How a child ended, as far as this process can know.
struct ChildOutcome
{
  enum class Kind
  {
    Exited, // ended by itself with `exitCode`
    Killed, // ended by `signal`
    // Reaped by the system before this process could look (SIGCHLD was ignored): nothing is
    // known of how it ended, so it counts as no answer at all.
    Lost,
  };
  Kind kind = Kind::Lost;
  int exitCode = 0;
  int signal = 0;

  static ChildOutcome fromWaitStatus(int status);
};

// A child process this object owns (see `ProcessLaunch`): killed and reaped when it goes, so none
// outlives its use or stays a zombie. Use from one thread at a time.
class ChildProcess
{
public:
  ChildProcess() = default;
  // Takes `pid`, a child of this process; none when it is -1.
  explicit ChildProcess(pid_t pid)
    : m_pid(pid)
  {}
  ~ChildProcess() { kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;

  // Whether this object has a child that has not been reaped yet.
  bool isRunning() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }

  // Whether the child still runs, looked at now; one that has ended is reaped.
  bool isAlive();

  // How the child ended, once it has ended and been reaped; nothing when the deadline passed or
  // `cancelled` became true first (it still runs then). Sleeps while it waits.
  std::optional<ChildOutcome> waitForExit(const QDeadlineTimer& deadline,
                                          const std::atomic_bool* cancelled = nullptr);

  // Kills the child, whatever it is doing, and reaps it.
  void kill();

private:
  pid_t m_pid = -1;
};

} // namespace platform
