/*
 * Formats the ratio of two numbers as percent text.
 */
#include "design/ratioPercentText.h"

#include <cmath>

namespace design {

QString ratioPercentText(double numerator, double denominator)
{
  const double ratio = numerator * 100.0 / denominator;
  // The finite check also catches a NaN operand and a product that overflows.
  if (denominator == 0.0 || !std::isfinite(ratio))
    return {};
  return QString::number(ratio, 'f', 2) + QLatin1Char('%');
}

} // namespace design
