#pragma once

#include "platform/ChildProcess.h"
#include "platform/OwnedDescriptor.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// This program's end of a helper program serving request after request (see
// `serveHelperRequests`): it starts the helper and exchanges each request for one answer, a line
// "CODE SIZE" followed by SIZE bytes. They talk over a socket on the helper's descriptor
// `helperChannelFd`, which no other child inherits and no library writes to, so the helper sees
// the end of its input and exits when this object or the whole program goes away. Use from one
// thread at a time.
class HelperClient
{
public:
  // How an exchange ended.
  enum class Exchange
  {
    Answered,
    Failed,
    TimedOut,
    Cancelled,
  };

  // Starts the program at `path` with `arguments` in this program's environment; `name`
  // ("Fillet helper") begins the warnings about it. Its standard output and diagnostic output go
  // to this program's diagnostic output.
  HelperClient(const char* name, const QString& path, const QStringList& arguments);
  // Ends the helper (killed, whatever it is doing) and reaps it.
  ~HelperClient();

  HelperClient(const HelperClient&) = delete;
  HelperClient& operator=(const HelperClient&) = delete;

  bool isRunning() const { return m_process.isRunning(); }
  // Whether the helper still runs, looked at now; one that ended by itself (killed while it
  // waited, say) is reaped and no longer runs here.
  bool isAlive();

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
  // How a step of an exchange (a send, a wait, a read) ended.
  enum class Step
  {
    Done,
    Failed,
    TimedOut,
    Cancelled,
  };

  // Sends all of `bytes`.
  Step send(std::string_view bytes, const std::atomic_bool* cancelled,
            const QDeadlineTimer& deadline);
  // Adds what the helper says to `m_answer` until `whole` holds.
  Step receive(const std::function<bool()>& whole, const std::atomic_bool* cancelled,
               const QDeadlineTimer& deadline);
  // Waits until `events` may happen on the socket, the deadline passes or the caller cancels.
  Step wait(short events, const std::atomic_bool* cancelled, const QDeadlineTimer& deadline) const;
  // Reads the answer's first line and then its bytes.
  Step readAnswer(const std::atomic_bool* cancelled, const QDeadlineTimer& deadline);

  const char* m_name;
  ChildProcess m_process;
  OwnedDescriptor m_socket;
  std::string m_answer;
  std::size_t m_code = 0;
  std::size_t m_bytesStart = 0;
};

} // namespace platform
