#pragma once

#include <string>

namespace scene {

// True when a matrix-transform node of this name is a tooth: not an attachment (no "attach")
// and either carrying "teeth" or following the tooth naming scheme, a six-character prefix with
// a quadrant code ("UL", "UR", "LL", "LR") at characters 6-7 and a digit at character 8. The
// scheme is accepted too because case files name their teeth by it ("Tooth_UR1") without any
// "teeth" in the name; picking by "teeth" alone would never select such a tooth.
bool isToothNodeName(const std::string& name);

} // namespace scene
