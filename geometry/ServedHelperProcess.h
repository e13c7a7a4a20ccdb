#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace geometry {

// A helper program serving request after request on its standard input and output, each answer a
// line "CODE SIZE" followed by SIZE bytes. It talks over a socket that no other child inherits, so
// it sees the end of its input and exits when this object or the whole program goes away. Use from
// one thread at a time.
class ServedHelperProcess
{
public:
  enum class Exchange
  {
    Answered,
    Failed,
    TimedOut,
    Cancelled,
  };

  // Starts the program at `path` with `arguments` in this program's environment; `name`
  // ("Fillet helper") begins the warnings about it.
  ServedHelperProcess(const char* name, const QString& path, const QStringList& arguments);
  // Ends the helper (killed, whatever it is doing) and reaps it.
  ~ServedHelperProcess();

  ServedHelperProcess(const ServedHelperProcess&) = delete;
  ServedHelperProcess& operator=(const ServedHelperProcess&) = delete;

  bool isRunning() const { return m_pid > 0; }

  // Sends `request` and reads one answer, giving up when `deadline` passes or `cancelled` becomes
  // true (looked at every few milliseconds). Anything but Answered, a malformed answer included,
  // ends the helper: one that failed, timed out or was cancelled is not trusted further.
  Exchange exchange(std::string_view request, const std::atomic_bool* cancelled,
                    const QDeadlineTimer& deadline);

  // The code and the bytes of the last answer.
  std::size_t answerCode() const { return m_code; }
  std::string_view answerBytes() const;

  // Kills and reaps the helper.
  void end();

private:
  // Sends all of `bytes`.
  Exchange send(std::string_view bytes, const std::atomic_bool* cancelled,
                const QDeadlineTimer& deadline);
  // Adds what the helper says to `m_answer` until `whole` holds.
  Exchange receive(const std::function<bool()>& whole, const std::atomic_bool* cancelled,
                   const QDeadlineTimer& deadline);
  // Waits until `events` may happen on the socket, the deadline passes or the caller cancels.
  Exchange wait(short events, const std::atomic_bool* cancelled,
                const QDeadlineTimer& deadline) const;
  // Reads the answer's first line and then its bytes.
  Exchange readAnswer(const std::atomic_bool* cancelled, const QDeadlineTimer& deadline);

  const char* m_name;
  pid_t m_pid = -1;
  int m_socket = -1;
  std::string m_answer;
  std::size_t m_code = 0;
  std::size_t m_bytesStart = 0;
};

} // namespace geometry
