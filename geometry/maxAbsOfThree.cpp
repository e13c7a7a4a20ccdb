/*
 * Drops the signs before comparing, so -5, 2 and 3 give 5.
 */
#include "geometry/maxAbsOfThree.h"

#include <algorithm>
#include <cmath>

namespace geometry {

double maxAbsOfThree(double a, double b, double c)
{
  return std::max({ std::fabs(a), std::fabs(b), std::fabs(c) });
}

} // namespace geometry
