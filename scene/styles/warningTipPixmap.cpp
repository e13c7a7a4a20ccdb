/*
 * Keeps the icon, rendered on first use, in a function-local static that callers share.
 */
#include "scene/styles/warningTipPixmap.h"

#include "scene/styles/renderSvgPixmap.h"

namespace scene {

const QPixmap* warningTipPixmap()
{
  constexpr int sizePx = 25;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/tip-waring.svg"), sizePx);
  return &pixmap;
}

} // namespace scene
