#pragma once

class QPixmap;

namespace scene {

// The icon of success tips, 25 x 25 pixels.
// Rendered once, on the first call, and shared: every call returns the same pixmap, which
// lives until the program ends.
const QPixmap* successTipPixmap();

} // namespace scene
