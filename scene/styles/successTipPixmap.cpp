/*
 * Renders the tip icon into a function-local static on the first call; callers only borrow it.
 */
#include "scene/styles/successTipPixmap.h"

#include "scene/styles/renderSvgPixmap.h"

namespace scene {

const QPixmap* successTipPixmap()
{
  constexpr int sizePx = 25;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/tip-success.svg"), sizePx);
  return &pixmap;
}

} // namespace scene
