#pragma once

#include <QSize>

namespace app {

// The box the splash picture is scaled into: a third of the desktop width (integer division) and
// the height that keeps the picture's proportions (integer arithmetic). A picture without width
// gives an empty size, so the caller shows it unscaled.
QSize splashSize(int desktopWidth, const QSize& picture);

} // namespace app
