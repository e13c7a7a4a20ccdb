#pragma once

#include <QString>

namespace scene {

// The style sheet template of an operation tip's frame: %1 is the background colour and %2 the
// border colour, both filled by the caller with QString::arg in that order.
QString tipFrameStyleSheet();

} // namespace scene
