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
  return QObject::eventFilter(watched, event);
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
