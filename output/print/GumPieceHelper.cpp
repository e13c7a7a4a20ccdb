/*
 * Keeps a child process on one end of a socket pair and trades one request for one answer at a
 * time. `build` sends "piece SIZE", a newline and the request, then collects "CODE SIZE", a
 * newline and the mesh in `m_answer`. `send` and `receive` both loop over `wait` against the one
 * deadline set in `build`, which therefore bounds the whole exchange. After a broken exchange
 * `end` kills the helper, since leftover bytes could be taken for the next answer; `m_pid` is then
 * -1 and later calls return at once.
 */
#include "output/print/GumPieceHelper.h"

#include "geometry/gum/gumPieceWire.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The longest first line of an answer ("CODE SIZE"); anything longer is not one.
constexpr std::size_t answerLineLimit = 32;
// The helper's codes for a built piece and for rows that span no surface.
constexpr int builtCode = 0;
constexpr int noPieceCode = 1;
// The piece could not be built, but the exchange is intact and the helper goes on serving.
constexpr int failedCode = 2;

// The whole decimal number in `text`; false when there is none or anything else.
bool wholeNumber(const std::string& text, std::size_t& number)
{
  // Ten digits fit a 64-bit unsigned long, so `stoul` does not throw; signs and blanks, which it
  // would accept, are refused here.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  number = std::stoul(text);
  return true;
}

} // namespace

QString gumPieceHelperPath()
{
  if (!QCoreApplication::instance())
    return QString();
  const QString path =
    QDir(QCoreApplication::applicationDirPath()).filePath(gumPieceHelperFileName);
  return QFileInfo(path).isExecutable() ? path : QString();
}

GumPieceHelper::GumPieceHelper(const QString& helperPath)
{
  if (helperPath.isEmpty())
    return;
  int sockets[2];
  // Close-on-exec keeps both ends out of other programs this process starts.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    qWarning("Gum piece helper not started: %s", std::strerror(errno));
    return;
  }
  const QByteArray path = QFile::encodeName(helperPath);
  char* const arguments[] = { const_cast<char*>(path.constData()), nullptr };
  // The helper's end of the socket becomes its standard input and output; its complaints go to
  // our diagnostic output.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates do not carry the close-on-exec flag, so the helper keeps them while the
  // original descriptors close in it.
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
  const int error = posix_spawn(&m_pid, path.constData(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closed whether or not the start succeeded: with this copy open, `recv` would never report the
  // end of the stream when the helper dies.
  close(sockets[1]);
  if (error != 0) {
    qWarning("Gum piece helper %s not started: %s", qPrintable(helperPath), std::strerror(error));
    close(sockets[0]);
    // The pid is unspecified after a failed spawn; -1 makes `isRunning` false and stops `end` from
    // killing a stranger.
    m_pid = -1;
    return;
  }
  m_socket = sockets[0];
  // Our end never blocks, so the deadline is seen while the helper works.
  fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
}

GumPieceHelper::~GumPieceHelper()
{
  end();
}

std::optional<osg::ref_ptr<osg::Geode>> GumPieceHelper::build(
  const geometry::BoundaryList& boundaries, const std::vector<osg::Vec4f>& cuts, int timeoutMs)
{
  if (!isRunning())
    return std::nullopt;
  const QDeadlineTimer deadline(timeoutMs);
  const std::string request = geometry::gumPieceRequest(boundaries, cuts);
  m_answer.clear();
  std::size_t lineEnd = std::string::npos;
  const bool answered =
    send("piece " + std::to_string(request.size()) + '\n' + request, deadline) &&
    receive(
      [this, &lineEnd] {
        lineEnd = m_answer.find('\n');
        // Gives up on a line once more than 32 bytes have come without a newline. One read may
        // already bring part of the mesh along.
        return lineEnd != std::string::npos || m_answer.size() > answerLineLimit;
      },
      deadline);
  std::size_t code = 0;
  std::size_t size = 0;
  const std::string line = answered ? m_answer.substr(0, lineEnd) : std::string();
  const std::size_t space = line.find(' ');
  // The order matters: `size` is parsed before the last `receive` captures it. For "0 1234" the
  // newline is at 6, so the answer is whole at 7 + 1234 = 1241 bytes; surplus bytes are refused as
  // well.
  if (!answered || lineEnd == std::string::npos || space == std::string::npos ||
      !wholeNumber(line.substr(0, space), code) || !wholeNumber(line.substr(space + 1), size) ||
      !receive([this, lineEnd, size] { return m_answer.size() >= lineEnd + 1 + size; }, deadline) ||
      m_answer.size() != lineEnd + 1 + size) {
    if (deadline.hasExpired())
      qWarning("Gum piece helper timed out");
    end();
    return std::nullopt;
  }
  // An engaged optional holding null, which callers can tell from `nullopt`.
  if (code == noPieceCode && size == 0)
    return osg::ref_ptr<osg::Geode>();
  if (code == failedCode && size == 0)
    return std::nullopt;
  // Unknown codes, and the other two codes with a non-zero size, end up as null here and stop the
  // helper.
  osg::ref_ptr<osg::Geode> piece =
    code == builtCode ? geometry::readGumPieceMesh(m_answer.substr(lineEnd + 1)) : nullptr;
  if (!piece) {
    qWarning("Gum piece helper answer not read");
    end();
    return std::nullopt;
  }
  return piece;
}

bool GumPieceHelper::send(const std::string& bytes, const QDeadlineTimer& deadline)
{
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (!wait(POLLOUT, deadline))
      return false;
    // Not a signal but an error when the helper is gone.
    const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // A full buffer or an interrupting signal is no failure: the loop waits again within the same
    // deadline.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      return false;
    if (n > 0)
      sent += std::size_t(n);
  }
  return true;
}

bool GumPieceHelper::receive(const std::function<bool()>& whole, const QDeadlineTimer& deadline)
{
  char buffer[65536];
  // Checked before reading, so bytes that came with an earlier read can satisfy it without
  // waiting.
  while (!whole()) {
    if (!wait(POLLIN, deadline))
      return false;
    const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
    // Zero bytes means the helper has closed its end.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      return false;
    if (n > 0)
      m_answer.append(buffer, std::size_t(n));
  }
  return true;
}

bool GumPieceHelper::wait(short events, const QDeadlineTimer& deadline) const
{
  for (;;) {
    // Recomputed on each round, so interruptions do not extend the wait. It is 0 once expired and
    // -1 for a deadline that never expires, which `poll` takes as no limit.
    const qint64 left = deadline.remainingTime();
    if (left == 0)
      return false;
    pollfd socket{ m_socket, events, 0 };
    const int ready = poll(&socket, 1, left < 0 ? -1 : static_cast<int>(left));
    // A helper gone away shows as ready: the next read or write finds out.
    if (ready > 0)
      return true;
    if (ready < 0 && errno != EINTR)
      return false;
  }
}

void GumPieceHelper::end()
{
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    // Retried when a signal interrupts it, so that no zombie is left. Resetting the pid and the
    // socket makes a second call, such as the destructor's after a failed `build`, do nothing.
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
  }
  if (m_socket >= 0) {
    close(m_socket);
    m_socket = -1;
  }
}
