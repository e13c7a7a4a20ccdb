/*
 * Renders on first use into a function-local static, so callers share the pixmap and must not
 * delete it.
 */
#include "scene/styles/orbitCursorPixmap.h"

#include "scene/styles/renderSvgPixmap.h"

namespace scene {

const QPixmap* orbitCursorPixmap()
{
  constexpr int sizePx = 25;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/scene-orbit-24px.svg"), sizePx);
  return &pixmap;
}

} // namespace scene
