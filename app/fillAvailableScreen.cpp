#include "app/fillAvailableScreen.h"

#include <QScreen>
#include <QWidget>

namespace app {

void fillAvailableScreen(QWidget& window)
{
  const QScreen* screen = window.screen();
  if (!screen)
    return;
  const QRect available = screen->availableGeometry();
  const QSize frame = window.frameGeometry().size();
  if (frame.width() < available.width() || frame.height() < available.height())
    window.setGeometry(available);
}

} // namespace app
