#pragma once

class QWidget;

namespace app {

// Makes a window that was asked to show maximised cover its screen's available area when no
// window manager runs (a bare X server has none, and then the request has no effect). Under a
// window manager the window is left to it: it maximises the window with its frame inside the
// area, where a geometry set here would make the client area that big and push the frame past
// the screen's edge. Call after the window has been shown.
void fillAvailableScreen(QWidget& window);

} // namespace app
