#pragma once

class QPixmap;

namespace scene {

// The select cursor, the 3D view's default cursor, 20 x 20 pixels.
// Rendered once, on the first call, and shared: every call returns the same pixmap, which
// lives until the program ends.
const QPixmap* selectCursorPixmap();

} // namespace scene
