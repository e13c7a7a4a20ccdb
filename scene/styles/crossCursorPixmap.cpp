/*
 * Keeps the rendered SVG in a function-local static; the first call needs a running
 * QGuiApplication, as QPixmap does.
 */
#include "scene/styles/crossCursorPixmap.h"

#include "scene/styles/renderSvgPixmap.h"

namespace scene {

const QPixmap* crossCursorPixmap()
{
  constexpr int sizePx = 36;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/cursor-cross.svg"), sizePx);
  return &pixmap;
}

} // namespace scene
