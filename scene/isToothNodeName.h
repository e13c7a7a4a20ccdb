#pragma once

#include <string>

namespace scene {

// True when a matrix-transform node of this name is a tooth: its name carries "teeth" (the
// prefix of tooth nodes) and it is not an attachment ("attach").
bool isToothNodeName(const std::string& name);

} // namespace scene
