#include "app/MaximisedMinimumSize.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace app {

MaximisedMinimumSize::MaximisedMinimumSize(QWidget& window)
  : QObject(&window)
  , m_window(window)
{
  window.installEventFilter(this);
  pin();
}

bool MaximisedMinimumSize::eventFilter(QObject* watched, QEvent* event)
{
  // Only a resize tells the maximised size: the state changes first, while the window still has
  // the size of the state it leaves (full screen's, say).
  if (watched == &m_window && event->type() == QEvent::Resize)
    pin();
  // Restored from maximised, the window keeps its maximised size while the manager gives it
  // side and bottom borders; the state changes before the borders are known, which a move or
  // resize then brings.
  const bool placed = event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                      event->type() == QEvent::WindowStateChange;
  if (watched == &m_window && placed)
    fitRestored();
  return QObject::eventFilter(watched, event);
}

void MaximisedMinimumSize::fitRestored()
{
  const QScreen* screen = m_window.screen();
  const Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
  if (!screen || (m_window.windowState() & sized) || !m_window.isVisible())
    return;
  const QRect available = screen->availableGeometry();
  const QSize frame = m_window.frameGeometry().size();
  if (frame.width() <= available.width() && frame.height() <= available.height())
    return;
  const QSize client = available.size() - (frame - m_window.size());
  m_window.setMinimumSize(m_window.minimumSize().boundedTo(client));
  m_window.resize(m_window.size().boundedTo(client));
  // A top-level window is moved by its frame.
  m_window.move(available.topLeft());
}

void MaximisedMinimumSize::pin()
{
  const QScreen* screen = m_window.screen();
  // A full-screen window keeps its maximised state for afterwards, at a size a maximised one
  // never has.
  if (m_window.windowState() != Qt::WindowMaximized || !screen)
    return;
  // The frame's margins are known once the window manager has framed the window; before that
  // they count as none.
  const QSize margins = m_window.frameGeometry().size() - m_window.size();
  const QSize maximisedClient = screen->availableGeometry().size() - margins;
  m_window.setMinimumSize(m_window.size().boundedTo(maximisedClient));
}

} // namespace app
