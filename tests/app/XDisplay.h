#pragma once

#include <QString>

#include <X11/Xlib.h>

// The top-level windows of the programs a test starts, as the X server sees them; no window
// manager runs on the tests' X server, so every top-level window is a child of the root.
class XDisplay
{
public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool isOpen() const { return m_display != nullptr; }

  // The first mapped top-level window with this title, or 0.
  Window findWindow(const QString& title);
  // Asks the window to close as a window manager's close button would.
  void requestClose(Window window);
  // True once the program has given the window the keyboard: keys sent before are lost.
  bool hasInputFocus(Window window);
  // Presses and releases the key `keySym` in the window, as a user at the keyboard would.
  void typeKey(Window window, KeySym keySym);

private:
  QString windowTitle(Window window);

  Display* m_display;
};
