/*
 * Finds other programs' windows by title over its own X connection and sends them close requests
 * and key strokes as synthetic events. The connection may fail to open, and the other methods use
 * it unchecked, so isOpen() has to be true before they are called.
 */
#include "XDisplay.h"

namespace {

// The program under test may destroy a window between our looking it up and our using it; Xlib's
// default handler would end the test process on that BadWindow.
int ignoreVanishedWindows(Display*, XErrorEvent*)
{
  // Xlib ignores this value; the failed call itself reports the error through its own result.
  return 0;
}

} // namespace

XDisplay::XDisplay()
  : m_display(XOpenDisplay(nullptr))
{
  // The handler applies to the whole process and not just to this connection.
  XSetErrorHandler(ignoreVanishedWindows);
}

XDisplay::~XDisplay()
{
  if (m_display)
    XCloseDisplay(m_display);
}

Window XDisplay::findWindow(const QString& title)
{
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
    return 0;
  Window found = 0;
  // The server lists children from the bottom of the stack to the top, so of two windows with the
  // same title the lower one is found.
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    // For a window that has vanished this returns zero and the window is skipped.
    if (XGetWindowAttributes(m_display, children[i], &attributes) &&
        attributes.map_state == IsViewable && windowTitle(children[i]) == title)
      found = children[i];
  }
  if (children)
    XFree(children);
  return found;
}

void XDisplay::requestClose(Window window)
{
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
  // Format 32 means the data is read as longs, whatever their size on the platform.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  XSendEvent(m_display, window, False, NoEventMask, &event);
  // Sending only queues the request; as no reply is awaited, it must be flushed to leave now.
  XFlush(m_display);
}

bool XDisplay::hasInputFocus(Window window)
{
  Window focused = 0;
  int revertTo = 0;
  XGetInputFocus(m_display, &focused, &revertTo);
  return focused == window;
}

void XDisplay::typeKey(Window window, KeySym keySym)
{
  // Zeroing leaves the modifier state empty, so the key arrives without Shift or Control.
  XEvent event = {};
  XKeyEvent& key = event.xkey;
  key.display = m_display;
  key.window = window;
  key.root = DefaultRootWindow(m_display);
  key.time = CurrentTime;
  key.x = key.y = key.x_root = key.y_root = 1;
  key.keycode = XKeysymToKeycode(m_display, keySym);
  key.same_screen = True;
  key.type = KeyPress;
  XSendEvent(m_display, window, True, KeyPressMask, &event);
  key.type = KeyRelease;
  XSendEvent(m_display, window, True, KeyReleaseMask, &event);
  XFlush(m_display);
}

QString XDisplay::windowTitle(Window window)
{
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
  QString title;
  // The length counts 32-bit units, so up to 4096 bytes of title are read. A window without the
  // property also gives Success but no data, and its title stays empty.
  if (XGetWindowProperty(m_display, window, name, 0, 1024, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(items));
    XFree(data);
  }
  return title;
}
