#pragma once

#include <QString>

namespace design {

// numerator × 100 / denominator in fixed notation with two decimals followed by "%" (a Bolton
// ratio, e.g. "79.39%"). A zero or non-finite denominator has no meaningful ratio and gives an
// empty text.
QString ratioPercentText(double numerator, double denominator);

} // namespace design
