#pragma once

#include <QPixmap>
#include <QString>

namespace scene {

// The SVG file at `path` (usually a ":/Resources/" name) rendered as a square pixmap of `size`
// pixels, normal mode, off state. A missing or unreadable file gives a null pixmap.
QPixmap renderSvgPixmap(const QString& path, int size);

} // namespace scene
