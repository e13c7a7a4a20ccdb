/*
 * Starts the window manager named in the environment as a child process, waits until the root
 * window names a manager, and ends the child on destruction. An unset or empty variable leaves the
 * object idle, with no child and no error.
 */
#include "PrivateWindowManager.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A loaded machine can take a while to start a program.
constexpr int startTimeoutMs = 60000;

bool rootNamesAManager(Display* display)
{
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const bool named =
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                       &format, &count, &remaining, &data) == Success &&
    type == XA_WINDOW && count == 1;
  if (data)
    XFree(data);
  return named;
}

} // namespace

PrivateWindowManager::PrivateWindowManager()
{
  QByteArray program = qgetenv("SORVANE_TEST_WINDOW_MANAGER");
  if (program.isEmpty())
    return;
  char* argv[] = { program.data(), nullptr };
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv);
    // _exit skips the exit handlers and stream buffers copied from the parent, which must run and
    // be flushed in the parent alone.
    _exit(127);
  }
  if (pid < 0) {
    m_error = QStringLiteral("cannot start the window manager");
    return;
  }
  m_pid = pid;
  if (!waitUntilManaging())
    m_error = QStringLiteral("the window manager %1 did not start (is it installed?)")
                .arg(QString::fromLocal8Bit(program));
}

PrivateWindowManager::~PrivateWindowManager()
{
  if (m_pid <= 0)
    return;
  kill(m_pid, SIGTERM);
  while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool PrivateWindowManager::waitUntilManaging()
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const QDeadlineTimer deadline(startTimeoutMs);
  bool managing = false;
  // waitpid with WNOHANG returns 0 while the child runs, so a manager that exits ends the wait at
  // once and not after 60 seconds.
  while (!(managing = rootNamesAManager(display)) && !deadline.hasExpired() &&
         waitpid(m_pid, nullptr, WNOHANG) == 0)
    QThread::msleep(50);
  XCloseDisplay(display);
  return managing;
}
