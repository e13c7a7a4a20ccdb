#pragma once

#include <QString>

#include <string>

namespace geometry {

// The caption of a tooth for the user: jaw word, side word and the tooth's digit, read from
// characters 6, 7 and 8 of its node name. The side shown is the opposite of the side letter
// ("R" is shown as 左). Names come from case files: a short name gives 下右 without a digit.
QString toothPositionText(const QString& name);
QString toothPositionText(const std::string& name);

} // namespace geometry
