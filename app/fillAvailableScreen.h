#pragma once

class QWidget;

namespace app {

// Makes a window that was asked to show maximised cover its screen's available area when no
// window manager did it (a bare X server has none, and then the request has no effect). A window
// that already covers the area is left alone. Call after the window has been shown.
void fillAvailableScreen(QWidget& window);

} // namespace app
