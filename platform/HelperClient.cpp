#include "platform/HelperClient.h"

#include "platform/ProcessLaunch.h"
#include "platform/helperRequests.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// How often a waiting caller looks whether it was cancelled, in milliseconds.
constexpr int cancelLookMs = 10;
// The longest first line of an answer ("CODE SIZE"); anything longer is not one.
constexpr std::size_t answerLineLimit = 64;

// The whole decimal number in `text`, when it is one.
bool wholeNumber(const std::string& text, std::size_t& number)
{
  const std::optional<std::size_t> parsed = byteCount(text);
  if (parsed)
    number = *parsed;
  return parsed.has_value();
}

} // namespace

HelperClient::HelperClient(const char* name, const QString& path, const QStringList& arguments)
  : m_name(name)
{
  if (path.isEmpty())
    return;
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    qWarning("%s not started: %s", m_name, std::strerror(errno));
    return;
  }
  // The helper's end of the socket becomes its channel; it reads no input of ours.
  const ProcessLaunch launch(path, arguments,
                             { { STDIN_FILENO, nullDevice },
                               { STDOUT_FILENO, STDERR_FILENO },
                               { STDERR_FILENO, STDERR_FILENO },
                               { helperChannelFd, sockets[1] } });
  int error = 0;
  m_process = ChildProcess(launch.start(&error));
  close(sockets[1]);
  if (!m_process.isRunning()) {
    qWarning("%s %s not started: %s", m_name, qPrintable(path), std::strerror(error));
    close(sockets[0]);
    return;
  }
  m_socket = sockets[0];
  // Our end never blocks, so a cancel or the deadline is seen while the helper works.
  fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
}

HelperClient::~HelperClient()
{
  end();
}

std::string_view HelperClient::answerBytes() const
{
  return std::string_view(m_answer).substr(m_bytesStart);
}

HelperClient::Exchange HelperClient::exchange(std::string_view request,
                                                            const std::atomic_bool* cancelled,
                                                            const QDeadlineTimer& deadline)
{
  m_answer.clear();
  m_code = 0;
  m_bytesStart = 0;
  Exchange result = isRunning() ? send(request, cancelled, deadline) : Exchange::Failed;
  if (result == Exchange::Answered)
    result = readAnswer(cancelled, deadline);
  if (result == Exchange::TimedOut)
    qWarning("%s timed out", m_name);
  if (result != Exchange::Answered)
    end();
  return result;
}

HelperClient::Exchange HelperClient::readAnswer(const std::atomic_bool* cancelled,
                                                              const QDeadlineTimer& deadline)
{
  std::size_t lineEnd = std::string::npos;
  const Exchange line = receive(
    [this, &lineEnd] {
      lineEnd = m_answer.find('\n');
      return lineEnd != std::string::npos || m_answer.size() > answerLineLimit;
    },
    cancelled, deadline);
  if (line != Exchange::Answered)
    return line;
  const std::string first = m_answer.substr(0, lineEnd == std::string::npos ? 0 : lineEnd);
  const std::size_t space = first.find(' ');
  std::size_t size = 0;
  if (lineEnd == std::string::npos || space == std::string::npos ||
      !wholeNumber(first.substr(0, space), m_code) || !wholeNumber(first.substr(space + 1), size))
    return Exchange::Failed;
  m_bytesStart = lineEnd + 1;
  const std::size_t whole = m_bytesStart + size;
  const Exchange rest =
    receive([this, whole] { return m_answer.size() >= whole; }, cancelled, deadline);
  if (rest == Exchange::Answered && m_answer.size() != whole)
    return Exchange::Failed;
  return rest;
}

HelperClient::Exchange HelperClient::send(std::string_view bytes,
                                                        const std::atomic_bool* cancelled,
                                                        const QDeadlineTimer& deadline)
{
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const Exchange ready = wait(POLLOUT, cancelled, deadline);
    if (ready != Exchange::Answered)
      return ready;
    // Not a signal but an error when the helper is gone.
    const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      return Exchange::Failed;
    if (n > 0)
      sent += static_cast<std::size_t>(n);
  }
  return Exchange::Answered;
}

HelperClient::Exchange HelperClient::receive(const std::function<bool()>& whole,
                                                           const std::atomic_bool* cancelled,
                                                           const QDeadlineTimer& deadline)
{
  char buffer[65536];
  while (!whole()) {
    const Exchange ready = wait(POLLIN, cancelled, deadline);
    if (ready != Exchange::Answered)
      return ready;
    const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      return Exchange::Failed;
    if (n > 0)
      m_answer.append(buffer, static_cast<std::size_t>(n));
  }
  return Exchange::Answered;
}

HelperClient::Exchange HelperClient::wait(short events,
                                                        const std::atomic_bool* cancelled,
                                                        const QDeadlineTimer& deadline) const
{
  for (;;) {
    if (cancelled && cancelled->load())
      return Exchange::Cancelled;
    if (deadline.hasExpired())
      return Exchange::TimedOut;
    // Without a cancel to look at, the wait ends only with the helper or the deadline.
    const qint64 left = deadline.remainingTime();
    const qint64 look = cancelled ? (left < 0 ? cancelLookMs : qMin<qint64>(cancelLookMs, left)) : left;
    pollfd socket{ m_socket, events, 0 };
    const int ready = poll(&socket, 1, static_cast<int>(look));
    // A helper gone away shows as ready: the next read or write finds out.
    if (ready > 0)
      return Exchange::Answered;
    if (ready < 0 && errno != EINTR)
      return Exchange::Failed;
  }
}

bool HelperClient::isAlive()
{
  if (!m_process.isRunning())
    return false;
  if (m_process.isAlive())
    return true;
  qWarning("%s ended by itself", m_name);
  end();
  return false;
}

void HelperClient::end()
{
  m_process.kill();
  if (m_socket >= 0) {
    close(m_socket);
    m_socket = -1;
  }
}

} // namespace platform
