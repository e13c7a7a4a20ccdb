/*
 * Renders through QIcon, after registering the resources so that ":/Resources/" paths can be
 * found.
 */
#include "scene/styles/renderSvgPixmap.h"

#include "resources/registerResources.h"

#include <QIcon>

namespace scene {

QPixmap renderSvgPixmap(const QString& path, int size)
{
  resources::registerResources();
  return QIcon(path).pixmap(QSize(size, size), QIcon::Normal, QIcon::Off);
}

} // namespace scene
