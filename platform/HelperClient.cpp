/*
 * Keeps one helper process at the far end of a Unix stream socket and trades one request for one
 * answer at a time. `exchange` sends the request, then `readAnswer` collects the header line and
 * the body; both sleep in `wait`, which watches the socket, the deadline and the cancel flag
 * together. A step that does not finish ends the helper, because the stream would no longer be at
 * the start of an answer. From then on `isRunning` is false and further exchanges fail at once, as
 * they do when the constructor could not start the helper.
 */
#include "platform/HelperClient.h"

#include "platform/ProcessLaunch.h"
#include "platform/helperRequests.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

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
  // `number` keeps its earlier value when the text is not a number.
  const std::optional<std::size_t> parsed = byteCount(text);
  if (parsed)
    number = *parsed;
  return parsed.has_value();
}

} // namespace

HelperClient::HelperClient(const char* name, const QString& path, const QStringList& arguments)
  : m_name(name)
{
  // An empty path leaves an object without a helper and logs nothing.
  if (path.isEmpty())
    return;
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    qWarning("%s not started: %s", m_name, std::strerror(errno));
    return;
  }
  // Both ends are owned from here, so the early return below closes them. Our copy of the helper's
  // end closes when the constructor returns; if it stayed open, `recv` would never report that the
  // helper is gone.
  OwnedDescriptor ours(sockets[0]);
  const OwnedDescriptor helpers(sockets[1]);
  // The helper's end of the socket becomes its channel; it reads no input of ours.
  const ProcessLaunch launch(path, arguments,
                             { { STDIN_FILENO, nullDevice },
                               { STDOUT_FILENO, STDERR_FILENO },
                               { STDERR_FILENO, STDERR_FILENO },
                               { helperChannelFd, helpers.get() } });
  int error = 0;
  m_process = ChildProcess(launch.start(&error));
  if (!m_process.isRunning()) {
    qWarning("%s %s not started: %s", m_name, qPrintable(path), std::strerror(error));
    return;
  }
  m_socket = std::move(ours);
  // Our end never blocks, so a cancel or the deadline is seen while the helper works.
  fcntl(m_socket.get(), F_SETFL, fcntl(m_socket.get(), F_GETFL) | O_NONBLOCK);
}

HelperClient::~HelperClient()
{
  end();
}

std::string_view HelperClient::answerBytes() const
{
  // The view points into `m_answer` and is valid until the next exchange clears it. `m_bytesStart`
  // never exceeds the answer's size, so `substr` does not throw even after a failed exchange.
  return std::string_view(m_answer).substr(m_bytesStart);
}

HelperClient::Exchange HelperClient::exchange(std::string_view request,
                                              const std::atomic_bool* cancelled,
                                              const QDeadlineTimer& deadline)
{
  // Cleared before anything can fail, so an earlier answer is not taken for this one. The code and
  // bytes have meaning only after Answered, as a failed exchange may leave part of an answer here.
  m_answer.clear();
  m_code = 0;
  m_bytesStart = 0;
  Step step = isRunning() ? send(request, cancelled, deadline) : Step::Failed;
  if (step == Step::Done)
    step = readAnswer(cancelled, deadline);
  if (step == Step::TimedOut)
    qWarning("%s timed out", m_name);
  // A late answer left in the socket would otherwise be read as the answer to the next request.
  if (step != Step::Done)
    end();
  switch (step) {
    case Step::Done:
      return Exchange::Answered;
    case Step::TimedOut:
      return Exchange::TimedOut;
    case Step::Cancelled:
      return Exchange::Cancelled;
    case Step::Failed:
      break;
  }
  return Exchange::Failed;
}

HelperClient::Step HelperClient::readAnswer(const std::atomic_bool* cancelled,
                                            const QDeadlineTimer& deadline)
{
  // One read may bring the line and part of the body together; those bytes stay in `m_answer` and
  // count towards the body. The size limit stops a helper that sends no line break from being read
  // until the deadline.
  std::size_t lineEnd = std::string::npos;
  const Step line = receive(
    [this, &lineEnd] {
      lineEnd = m_answer.find('\n');
      return lineEnd != std::string::npos || m_answer.size() > answerLineLimit;
    },
    cancelled, deadline);
  if (line != Step::Done)
    return line;
  const std::string first = m_answer.substr(0, lineEnd == std::string::npos ? 0 : lineEnd);
  const std::size_t space = first.find(' ');
  std::size_t size = 0;
  if (lineEnd == std::string::npos || space == std::string::npos ||
      !wholeNumber(first.substr(0, space), m_code) || !wholeNumber(first.substr(space + 1), size))
    return Step::Failed;
  // For "0 5\nhello" the line ends at 3, so the bytes start at 4 and the whole answer is 9 long. A
  // size of 0 needs no further read.
  m_bytesStart = lineEnd + 1;
  const std::size_t whole = m_bytesStart + size;
  const Step rest =
    receive([this, whole] { return m_answer.size() >= whole; }, cancelled, deadline);
  // More bytes than announced means the two sides disagree about where an answer ends.
  if (rest == Step::Done && m_answer.size() != whole)
    return Step::Failed;
  return rest;
}

HelperClient::Step HelperClient::send(std::string_view bytes, const std::atomic_bool* cancelled,
                                      const QDeadlineTimer& deadline)
{
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // The socket may take only part of a large request, so each round waits for room and goes on
    // from `sent`.
    const Step ready = wait(POLLOUT, cancelled, deadline);
    if (ready != Step::Done)
      return ready;
    // Not a signal but an error when the helper is gone.
    const ssize_t n =
      ::send(m_socket.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      return Step::Failed;
    if (n > 0)
      sent += static_cast<std::size_t>(n);
  }
  return Step::Done;
}

HelperClient::Step HelperClient::receive(const std::function<bool()>& whole,
                                         const std::atomic_bool* cancelled,
                                         const QDeadlineTimer& deadline)
{
  char buffer[65536];
  while (!whole()) {
    const Step ready = wait(POLLIN, cancelled, deadline);
    if (ready != Step::Done)
      return ready;
    const ssize_t n = ::recv(m_socket.get(), buffer, sizeof buffer, 0);
    // Zero means the helper closed its end, which is a failure here because `whole` does not hold
    // yet. The excepted errors only mean nothing was read this time, and the loop waits again.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      return Step::Failed;
    if (n > 0)
      m_answer.append(buffer, static_cast<std::size_t>(n));
  }
  return Step::Done;
}

HelperClient::Step HelperClient::wait(short events, const std::atomic_bool* cancelled,
                                      const QDeadlineTimer& deadline) const
{
  for (;;) {
    // Checked before the deadline, so a call that is both cancelled and late reports Cancelled,
    // without the timeout warning.
    if (cancelled && cancelled->load())
      return Step::Cancelled;
    if (deadline.hasExpired())
      return Step::TimedOut;
    // Without a cancel to look at, the wait ends only with the helper or the deadline.
    const qint64 left = deadline.remainingTime();
    // `left` is -1 for a deadline that never passes, and `poll` then waits without limit. With a
    // cancel flag the sleep is at most 10 ms: 500 ms left gives 10, 4 ms left gives 4.
    const qint64 look =
      cancelled ? (left < 0 ? cancelLookMs : qMin<qint64>(cancelLookMs, left)) : left;
    pollfd socket{ m_socket.get(), events, 0 };
    const int ready = poll(&socket, 1, static_cast<int>(look));
    // A helper gone away shows as ready: the next read or write finds out.
    if (ready > 0)
      return Step::Done;
    // A sleep that ran out or was interrupted by a signal goes round again to look at the flag and
    // the deadline.
    if (ready < 0 && errno != EINTR)
      return Step::Failed;
  }
}

bool HelperClient::isAlive()
{
  // A helper never started or already ended returns here, so the warning below comes once per
  // helper.
  if (!m_process.isRunning())
    return false;
  if (m_process.isAlive())
    return true;
  qWarning("%s ended by itself", m_name);
  // The child is already reaped at this point, so `kill` returns at once and what remains is
  // closing the socket.
  end();
  return false;
}

void HelperClient::end()
{
  // Returns only after the child is reaped. A second call finds neither process nor descriptor and
  // does nothing, so the destructor may follow an earlier `end`.
  m_process.kill();
  m_socket.reset();
}

} // namespace platform
