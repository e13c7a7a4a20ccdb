#pragma once

#include "scene/frameCaseBeside.h"

namespace output {

using ::frameCaseBeside;

} // namespace output
