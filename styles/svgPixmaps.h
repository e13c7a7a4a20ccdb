#pragma once

#include <QPixmap>
#include <QString>

namespace styles {

// The SVG file at `path` (usually a ":/Resources/" name) rendered as a square pixmap of `size`
// pixels, normal mode, off state. A missing or unreadable file gives a null pixmap.
QPixmap renderSvgPixmap(const QString& path, int size);

// The cursors and tip icons below are each rendered once, on the first call, and shared: every
// call returns the same pixmap, which lives until the program ends.

// The crosshair cursor of the frame-selection overlay, 36 x 36 pixels.
const QPixmap* crossCursorPixmap();

// The orbit cursor of the 3D view (orbit mode and right-button drags), 25 x 25 pixels.
const QPixmap* orbitCursorPixmap();

// The pan cursor of the 3D view (pan mode and middle-button drags), 25 x 25 pixels.
const QPixmap* panCursorPixmap();

// The select cursor, the 3D view's default cursor, 20 x 20 pixels.
const QPixmap* selectCursorPixmap();

// The icon of success tips, 25 x 25 pixels.
const QPixmap* successTipPixmap();

// The icon of warning tips, 25 x 25 pixels.
const QPixmap* warningTipPixmap();

} // namespace styles
