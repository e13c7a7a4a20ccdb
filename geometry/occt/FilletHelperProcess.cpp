/*
 * Runs one helper program as a child process and trades requests and answers with it over a socket
 * pair. The constructor starts the child; round and makeWirePrism build a text line with sizes,
 * followed by raw shape bytes, and hand it to exchange, which sends it, collects the answer's
 * first line and lets answer read and decode the rest. Both send and receive go through wait,
 * where the deadline and the cancel flag are looked at. A failed or cancelled exchange passes
 * through end, after which isRunning is false and further requests return at once.
 */
#include "geometry/occt/FilletHelperProcess.h"

#include "geometry/occt/filletShapeEdges.h"

#include <Standard_Failure.hxx>

#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace geometry {
namespace {

// How often a waiting caller looks whether it was cancelled, in milliseconds.
constexpr int cancelLookMs = 10;
// The longest first line of an answer ("CODE SIZE"); anything longer is not one.
constexpr std::size_t answerLineLimit = 64;
// The helper's codes for a rounded solid and for no radius fitting.
constexpr int roundedCode = 0;
constexpr int notFittingCode = 1;

// Parses the whole decimal number in `text`; false when there is none or anything else.
bool wholeNumber(const std::string& text, std::size_t& number)
{
  // stoul alone would also take leading blanks, a sign or trailing text, so " 5", "-5" and "5x"
  // are turned away first; "007" passes as 7.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  number = std::stoul(text);
  return true;
}

} // namespace

FilletHelperProcess::FilletHelperProcess(const QString& helperPath)
{
  int sockets[2];
  // Both ends are close-on-exec, so a program started by another child does not inherit them. The
  // copies made by dup2 below lack that flag and stay open in the helper.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    qWarning("Fillet helper not started: %s", std::strerror(errno));
    return;
  }
  const QByteArray path = QFile::encodeName(helperPath);
  const QByteArray serve("serve");
  char* const arguments[] = { const_cast<char*>(path.constData()),
                              const_cast<char*>(serve.constData()), nullptr };
  std::vector<QByteArray> variables;
  for (const QString& variable : filletHelperEnvironment().toStringList())
    variables.push_back(variable.toLocal8Bit());
  // These pointers refer into `variables`, so its strings are all in place before the first
  // pointer is taken and must last until posix_spawn returns.
  std::vector<char*> environment;
  for (QByteArray& variable : variables)
    environment.push_back(variable.data());
  environment.push_back(nullptr);
  // The helper's end of the socket becomes its standard input and output; its complaints go to
  // our diagnostic output.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
  const int error =
    posix_spawn(&m_pid, path.constData(), &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // With our copy of the helper's end left open, receive would not see the socket close when the
  // helper dies.
  close(sockets[1]);
  if (error != 0) {
    qWarning("Fillet helper %s not started: %s", qPrintable(helperPath), std::strerror(error));
    close(sockets[0]);
    // A failed spawn may leave an unspecified value in m_pid; -1 keeps isRunning false and stops
    // end from signalling another process.
    m_pid = -1;
    return;
  }
  m_socket = sockets[0];
  // Our end never blocks, so a cancel or the deadline is seen while the helper works.
  fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
}

FilletHelperProcess::~FilletHelperProcess()
{
  end(HelperFillet::Failed);
}

bool FilletHelperProcess::isRunning() const
{
  // Looks at the stored number, not at the process: a helper that died while idle counts as
  // running until an exchange fails.
  return m_pid > 0;
}

HelperFillet FilletHelperProcess::round(const QByteArray& binarySolid, bool allEdges,
                                        int firstRadius, int radiusCount,
                                        const std::atomic_bool* cancelled, int timeoutMs)
{
  // A request refused here leaves the helper running. With firstRadius 2 and radiusCount 3,
  // filletRadiusCount has to be at least 5.
  if (!isRunning() || binarySolid.isEmpty() || firstRadius < 0 || radiusCount < 1 ||
      firstRadius + radiusCount > filletRadiusCount)
    return HelperFillet();
  // With allEdges, firstRadius 2, radiusCount 3 and a solid of 1200 bytes the first line is "all 2
  // 3 1200". The byte count marks the solid's end, as the raw bytes may contain newlines
  // themselves.
  const QByteArray request = QByteArray(allEdges ? "all " : "rim ") +
                             QByteArray::number(firstRadius) + ' ' +
                             QByteArray::number(radiusCount) + ' ' +
                             QByteArray::number(binarySolid.size()) + '\n' + binarySolid;
  return exchange(request, cancelled, timeoutMs);
}

std::optional<TopoDS_Shape> FilletHelperProcess::makeWirePrism(const QByteArray& binaryFace,
                                                               const QByteArray& binaryWire,
                                                               double height, int timeoutMs)
{
  if (!isRunning() || binaryFace.isEmpty() || binaryWire.isEmpty())
    return std::nullopt;
  // Seventeen digits read back as the very same double.
  const QByteArray request = "prism " + QByteArray::number(height, 'g', 17) + ' ' +
                             QByteArray::number(binaryFace.size()) + ' ' +
                             QByteArray::number(binaryWire.size()) + '\n' + binaryFace + binaryWire;
  const HelperFillet made = exchange(request, nullptr, timeoutMs);
  switch (made.outcome) {
    case HelperFillet::Rounded:
      return made.rounded;
    case HelperFillet::NotFitting:
      return TopoDS_Shape();
    default:
      return std::nullopt;
  }
}

HelperFillet FilletHelperProcess::exchange(const QByteArray& request,
                                           const std::atomic_bool* cancelled, int timeoutMs)
{
  HelperFillet result;
  // One deadline covers sending, the first line and the solid together, so the time is not granted
  // anew for each step.
  const QDeadlineTimer deadline(timeoutMs);
  m_answer.clear();
  Io io = send(request, cancelled, deadline);
  std::size_t lineEnd = std::string::npos;
  if (io == Io::Done) {
    // A read may bring part of the solid along with the line; it stays in m_answer for answer. The
    // size limit stops a helper that writes on without a newline, and lineEnd is then still npos.
    io = receive(
      [this, &lineEnd] {
        lineEnd = m_answer.find('\n');
        return lineEnd != std::string::npos || m_answer.size() > answerLineLimit;
      },
      cancelled, deadline);
  }
  switch (io) {
    case Io::Done:
      break;
    case Io::Closed:
      result.outcome = end(HelperFillet::Failed);
      return result;
    case Io::TimedOut:
      qWarning("Fillet helper timed out");
      result.outcome = end(HelperFillet::Failed);
      return result;
    case Io::Cancelled:
      result.outcome = end(HelperFillet::Cancelled);
      return result;
  }
  if (lineEnd == std::string::npos) {
    result.outcome = end(HelperFillet::Failed);
    return result;
  }
  return answer(lineEnd, cancelled, deadline);
}

HelperFillet FilletHelperProcess::answer(std::size_t lineEnd, const std::atomic_bool* cancelled,
                                         const QDeadlineTimer& deadline)
{
  HelperFillet result;
  const std::string line = m_answer.substr(0, lineEnd);
  const std::size_t space = line.find(' ');
  std::size_t code = 0;
  std::size_t size = 0;
  if (space == std::string::npos || !wholeNumber(line.substr(0, space), code) ||
      !wholeNumber(line.substr(space + 1), size)) {
    result.outcome = end(HelperFillet::Failed);
    return result;
  }
  // Line, newline and solid: for "0 500" lineEnd is 5, so the whole answer takes 5 + 1 + 500 = 506
  // bytes.
  const std::size_t whole = lineEnd + 1 + size;
  const Io io = receive([this, whole] { return m_answer.size() >= whole; }, cancelled, deadline);
  // Bytes beyond the announced size fail the exchange too, since the helper would be out of step
  // with the requests.
  if (io != Io::Done || m_answer.size() != whole) {
    if (io == Io::TimedOut)
      qWarning("Fillet helper timed out");
    result.outcome = end(io == Io::Cancelled ? HelperFillet::Cancelled : HelperFillet::Failed);
    return result;
  }
  if (code == notFittingCode && size == 0) {
    result.outcome = HelperFillet::NotFitting;
    return result;
  }
  if (code == roundedCode) {
    try {
      // fromRawData does not copy, so m_answer must stay unchanged until shapeFromBinary returns.
      result.rounded = shapeFromBinary(
        QByteArray::fromRawData(m_answer.data() + lineEnd + 1, static_cast<int>(size)));
    } catch (const Standard_Failure& failure) {
      qWarning("Fillet helper answer not read: %s", failure.GetMessageString());
    }
  }
  if (result.rounded.IsNull()) {
    result.outcome = end(HelperFillet::Failed);
    return result;
  }
  result.outcome = HelperFillet::Rounded;
  return result;
}

FilletHelperProcess::Io FilletHelperProcess::send(const QByteArray& bytes,
                                                  const std::atomic_bool* cancelled,
                                                  const QDeadlineTimer& deadline)
{
  qsizetype sent = 0;
  // The socket may take just part of the bytes, so `sent` keeps the place. As wait looks at the
  // flag first, a request cancelled beforehand sends nothing, yet still ends the helper.
  while (sent < bytes.size()) {
    const Io io = wait(POLLOUT, cancelled, deadline);
    if (io != Io::Done)
      return io;
    // Not a signal but an error when the helper is gone.
    const ssize_t n = ::send(m_socket, bytes.constData() + sent,
                             static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      return Io::Closed;
    if (n > 0)
      sent += n;
  }
  return Io::Done;
}

FilletHelperProcess::Io FilletHelperProcess::receive(const std::function<bool()>& whole,
                                                     const std::atomic_bool* cancelled,
                                                     const QDeadlineTimer& deadline)
{
  char buffer[65536];
  // Tested before the first read: when the solid came in together with its line, waiting for more
  // would last until the deadline.
  while (!whole()) {
    const Io io = wait(POLLIN, cancelled, deadline);
    if (io != Io::Done)
      return io;
    const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      return Io::Closed;
    if (n > 0)
      m_answer.append(buffer, static_cast<std::size_t>(n));
  }
  return Io::Done;
}

FilletHelperProcess::Io FilletHelperProcess::wait(short events, const std::atomic_bool* cancelled,
                                                  const QDeadlineTimer& deadline) const
{
  for (;;) {
    if (cancelled && cancelled->load())
      return Io::Cancelled;
    if (deadline.hasExpired())
      return Io::TimedOut;
    const qint64 left = deadline.remainingTime();
    pollfd socket{ m_socket, events, 0 };
    // Sleeps in slices of at most cancelLookMs: with 4 ms left it polls for 4, then finds the
    // deadline expired. A deadline without end has a negative remainder and still gets slices, so
    // a cancel is seen.
    const int ready = poll(
      &socket, 1, left < 0 ? cancelLookMs : static_cast<int>(qMin<qint64>(cancelLookMs, left)));
    // A helper gone away shows as ready: the next read or write finds out.
    if (ready > 0)
      return Io::Done;
    if (ready < 0 && errno != EINTR)
      return Io::Closed;
  }
}

HelperFillet::Outcome FilletHelperProcess::end(HelperFillet::Outcome outcome)
{
  // Resetting m_pid once the helper is reaped lets the destructor follow a failed exchange without
  // killing a process that has since been given the same number.
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
  }
  if (m_socket >= 0) {
    close(m_socket);
    m_socket = -1;
  }
  return outcome;
}

} // namespace geometry
