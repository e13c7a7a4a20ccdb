#pragma once

#include <QString>

#include <array>

namespace design {

// The quadrant codes in the order the loader tries them.
constexpr std::array<const char*, 4> quadrantCodes = { "UL", "UR", "LL", "LR" };

// The first quadrant code that the node name contains (case-sensitive), or an empty text for a
// name that names no tooth of a quadrant.
QString quadrantCode(const QString& name);

} // namespace design
