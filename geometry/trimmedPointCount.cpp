/*
 * Turns a share of a row into a whole index, rounding down: 7 points at 0.5 give 3.
 */
#include "geometry/trimmedPointCount.h"

#include <cmath>

namespace geometry {

std::size_t trimmedPointCount(std::size_t count, double fraction)
{
  // Negated so that NaN, which fails the comparison, returns here too.
  if (!(fraction > 0.0))
    return 0;
  if (fraction >= 1.0)
    return count;
  return static_cast<std::size_t>(std::floor(static_cast<double>(count) * fraction));
}

} // namespace geometry
