/*
 * Takes the root of the summed squared differences: (0, 0, 0) to (3, 4, 0) gives 5.
 */
#include "geometry/pointDistance.h"

#include <cmath>

namespace geometry {

double pointDistance(double ax, double ay, double az, double bx, double by, double bz)
{
  const double dx = ax - bx;
  const double dy = ay - by;
  const double dz = az - bz;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace geometry
