#pragma once

class QPixmap;

namespace scene {

// The orbit cursor of the 3D view (orbit mode and right-button drags), 25 x 25 pixels.
// Rendered once, on the first call, and shared: every call returns the same pixmap, which
// lives until the program ends.
const QPixmap* orbitCursorPixmap();

} // namespace scene
