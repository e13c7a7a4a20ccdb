/*
 * Renders the SVG at 20 pixels into a function-local static on the first call; callers borrow the
 * pointer.
 */
#include "scene/styles/selectCursorPixmap.h"

#include "scene/styles/renderSvgPixmap.h"

namespace scene {

const QPixmap* selectCursorPixmap()
{
  constexpr int sizePx = 20;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/scene-select-24px.svg"), sizePx);
  return &pixmap;
}

} // namespace scene
