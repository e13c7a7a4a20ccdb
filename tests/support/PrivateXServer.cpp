/*
 * Runs an Xvfb child for this process: writes a cookie file into a private folder, forks the
 * server, reads the display number it chose from a pipe, and then exports both through the
 * environment. The order matters, since the server is given the cookie file at start and the
 * number exists only once it runs. m_pid says whether a server is running; a failed step leaves it
 * at -1 and the reason in m_error.
 */
#include "PrivateXServer.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>

#include <X11/Xauth.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A loaded machine can take a while to start a server; xvfb-run itself waits without limit.
constexpr int startTimeoutMs = 60000;

} // namespace

PrivateXServer::PrivateXServer()
{
  if (!m_dir.isValid()) {
    m_error = QStringLiteral("no private folder for the X server: ") + m_dir.errorString();
    return;
  }
  const QString authFile = m_dir.filePath(QStringLiteral("Xauthority"));
  if (!writeCookie(authFile)) {
    m_error = QStringLiteral("cannot write the X server's cookie to ") + authFile;
    return;
  }
  start(authFile, m_dir.filePath(QStringLiteral("Xvfb.log")));
  // start has already stored the reason, and the caller's DISPLAY and XAUTHORITY stay as they
  // were.
  if (!isRunning())
    return;
  qputenv("DISPLAY", m_display.toLatin1());
  qputenv("XAUTHORITY", QFile::encodeName(authFile));
}

PrivateXServer::~PrivateXServer()
{
  stop();
}

bool PrivateXServer::writeCookie(const QString& path)
{
  // Four 32-bit words make the 16 bytes of the cookie.
  std::array<quint32, 4> cookie{};
  QRandomGenerator::system()->fillRange(cookie.data(), static_cast<qsizetype>(cookie.size()));
  QByteArray protocol("MIT-MAGIC-COOKIE-1");
  // A wildcard entry without a display number: the number is only known once the server runs.
  Xauth entry{};
  entry.family = FamilyWild;
  entry.name_length = static_cast<unsigned short>(protocol.size());
  entry.name = protocol.data();
  entry.data_length = sizeof cookie;
  entry.data = reinterpret_cast<char*>(cookie.data());

  FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!file)
    return false;
  const bool written = XauWriteAuth(file, &entry) == 1;
  // fclose stands first so that the file is closed even when the entry was not written; it also
  // reports errors that appear when the buffer is flushed.
  return std::fclose(file) == 0 && written;
}

void PrivateXServer::start(const QString& authFile, const QString& logFile)
{
  std::array<int, 2> pipeFds{};
  // Close-on-exec on both ends keeps them out of other programs this process may start; the child
  // lifts it for the end the server needs.
  if (pipe2(pipeFds.data(), O_CLOEXEC) != 0) {
    m_error = QStringLiteral("cannot open a pipe to the X server");
    return;
  }
  // Everything the child needs is made before fork: after it, only async-signal-safe calls.
  QByteArray displayFd = QByteArray::number(pipeFds[1]);
  QByteArray auth = QFile::encodeName(authFile);
  const QByteArray log = QFile::encodeName(logFile);
  QByteArray program("Xvfb");
  // The desktop size the window's layout is made for, unless a run asks for another.
  const QByteArray size =
    qEnvironmentVariable("SORVANE_TEST_SCREEN", QStringLiteral("1920x1080")).toLatin1();
  std::array<QByteArray, 7> options{ "-displayfd", "-auth", "-nolisten", "tcp",
                                     "-screen",    "0",     size + "x24" };
  // The pointers lead into the byte arrays above, which must stay unchanged until the exec. With
  // descriptor 5 the command reads: Xvfb -displayfd 5 -auth FILE -nolisten tcp -screen 0
  // 1920x1080x24.
  std::array<char*, 11> argv{ program.data(),
                              options[0].data(),
                              displayFd.data(),
                              options[1].data(),
                              auth.data(),
                              options[2].data(),
                              options[3].data(),
                              options[4].data(),
                              options[5].data(),
                              options[6].data(),
                              nullptr };
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid == 0) {
    // The server ends with this process, even when a test crashes or is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork and prctl, the death signal would never come; a changed
    // parent id reveals that.
    if (getppid() != parent)
      _exit(1);
    const int logFd = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (logFd >= 0) {
      dup2(logFd, STDOUT_FILENO);
      dup2(logFd, STDERR_FILENO);
    }
    fcntl(pipeFds[1], F_SETFD, 0);
    execvp(argv[0], argv.data());
    static const char message[] = "cannot run Xvfb (is the xvfb package installed?)\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(127);
  }
  // The parent gives up its copy of the write end, or the read would see no end of file when the
  // server dies and would wait for the full time limit.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    m_error = QStringLiteral("cannot start the X server");
    return;
  }
  m_pid = pid;
  m_display = readDisplayNumber(pipeFds[0]);
  close(pipeFds[0]);
  if (m_display.isEmpty()) {
    // The child is ended and reaped before the log is read, so the log holds all that the server
    // wrote.
    stop();
    QFile written(logFile);
    m_error = QStringLiteral("the X server did not start:\n") +
              QString::fromLocal8Bit(written.open(QIODevice::ReadOnly) ? written.readAll() : "");
  }
}

QString PrivateXServer::readDisplayNumber(int fd)
{
  const QDeadlineTimer deadline(startTimeoutMs);
  QByteArray number;
  // Reads a byte at a time up to the newline, so "99" and a newline become ":99". An interrupted
  // poll is repeated with the time still left.
  while (!number.endsWith('\n')) {
    pollfd readable{ fd, POLLIN, 0 };
    const int ready = poll(&readable, 1, static_cast<int>(deadline.remainingTime()));
    if (ready < 0 && errno == EINTR)
      continue;
    char c = 0;
    // Time running out, an error and a closed pipe all give an empty string, which start takes as
    // failure.
    if (ready <= 0 || read(fd, &c, 1) != 1)
      return {};
    number.append(c);
  }
  return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

void PrivateXServer::stop()
{
  if (m_pid <= 0)
    return;
  kill(m_pid, SIGTERM);
  while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Makes a second call harmless: after a failed start the destructor calls this again.
  m_pid = -1;
}
