/*
 * Returns a pointer to a function-local static pixmap of 25 x 25 pixels, rendered on the first
 * call and never freed by callers.
 */
#include "scene/styles/panCursorPixmap.h"

#include "scene/styles/renderSvgPixmap.h"

namespace scene {

const QPixmap* panCursorPixmap()
{
  constexpr int sizePx = 25;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/scene-pan-24px.svg"), sizePx);
  return &pixmap;
}

} // namespace scene
