#pragma once

class QPixmap;

namespace scene {

// The crosshair cursor of the frame-selection overlay, 36 x 36 pixels.
// Rendered once, on the first call, and shared: every call returns the same pixmap, which
// lives until the program ends.
const QPixmap* crossCursorPixmap();

} // namespace scene
