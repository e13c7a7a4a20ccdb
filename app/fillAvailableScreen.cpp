#include "app/fillAvailableScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace app {

namespace {

// The window that `window` names as the window manager's, or 0 when it names none.
Window supportingWindow(Display* display, Window window, Atom check)
{
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &remaining, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    named = *reinterpret_cast<Window*>(data);
  if (data)
    XFree(data);
  return named;
}

int ignoreErrors(Display*, XErrorEvent*)
{
  return 0;
}

// A running window manager names a window of its own on the root window, and that window names
// itself (a manager that ended may leave the root's property behind, naming a window gone).
bool windowManagerRuns()
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const auto previousHandler = XSetErrorHandler(ignoreErrors);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window named = supportingWindow(display, DefaultRootWindow(display), check);
  const bool runs = named != 0 && supportingWindow(display, named, check) == named;
  XSync(display, False);
  XSetErrorHandler(previousHandler);
  XCloseDisplay(display);
  return runs;
}

} // namespace

void fillAvailableScreen(QWidget& window)
{
  const QScreen* screen = window.screen();
  if (!screen || windowManagerRuns())
    return;
  const QRect available = screen->availableGeometry();
  const QSize frame = window.frameGeometry().size();
  if (frame.width() >= available.width() && frame.height() >= available.height())
    return;
  // Setting the geometry drops the maximised state; the window stays maximised all the same.
  const Qt::WindowStates state = window.windowState();
  window.setGeometry(available);
  window.setWindowState(state);
}

} // namespace app
