#pragma once

#include "geometry/occt/runGuarded.h"

namespace output {

using geometry::runGuarded;

} // namespace output
