#pragma once

#include <QObject>

class QWidget;

namespace app {

// Keeps a window from being made smaller than it is when maximised. A window manager maximises
// asynchronously, after the show has returned, so the size is taken each time the window is
// maximised rather than once; and never above the client area a maximised window has on its
// screen, so that the manager can still maximise it with the frame on the screen. Restored from
// maximised, the window shrinks until its frame fits on the screen.
class MaximisedMinimumSize : public QObject
{
public:
  // Watches `window` for as long as it lives; the window owns the watcher.
  explicit MaximisedMinimumSize(QWidget& window);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void pin();
  // A window that is neither maximised nor full screen and whose frame is larger than the
  // screen's available area is made to fit it, frame included.
  void fitRestored();

  QWidget& m_window;
};

} // namespace app
