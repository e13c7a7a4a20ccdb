/*
 * Renders SVG files into square pixmaps and keeps one shared copy of each cursor and tip icon.
 * Every accessor holds its pixmap in a function-local static, filled through `renderSvgPixmap` on
 * the first call. A QPixmap needs a QGuiApplication, so no accessor may be called before the
 * application object exists.
 */
#include "styles/svgPixmaps.h"

#include "resources/registerResources.h"

#include <QIcon>

namespace styles {

QPixmap renderSvgPixmap(const QString& path, int size)
{
  // Comes before the icon is opened, since resource names resolve only once their data is
  // registered.
  resources::registerResources();
  return QIcon(path).pixmap(QSize(size, size), QIcon::Normal, QIcon::Off);
}

const QPixmap* crossCursorPixmap()
{
  constexpr int sizePx = 36;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/cursor-cross.svg"), sizePx);
  return &pixmap;
}

const QPixmap* orbitCursorPixmap()
{
  constexpr int sizePx = 25;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/scene-orbit-24px.svg"), sizePx);
  return &pixmap;
}

const QPixmap* panCursorPixmap()
{
  constexpr int sizePx = 25;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/scene-pan-24px.svg"), sizePx);
  return &pixmap;
}

const QPixmap* selectCursorPixmap()
{
  constexpr int sizePx = 20;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/scene-select-24px.svg"), sizePx);
  return &pixmap;
}

const QPixmap* successTipPixmap()
{
  constexpr int sizePx = 25;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/tip-success.svg"), sizePx);
  return &pixmap;
}

const QPixmap* warningTipPixmap()
{
  constexpr int sizePx = 25;
  static const QPixmap pixmap =
    renderSvgPixmap(QStringLiteral(":/Resources/tip-waring.svg"), sizePx);
  return &pixmap;
}

} // namespace styles
