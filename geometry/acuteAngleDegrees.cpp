/*
 * Measures the angle between two directions whichever way each points, so 120° comes out as 60°.
 */
#include "geometry/acuteAngleDegrees.h"

#include <osg/Math>

#include <algorithm>
#include <cmath>

namespace geometry {

double acuteAngleDegrees(double ux, double uy, double uz, double vx, double vy, double vz)
{
  return acuteAngleDegrees(osg::Vec3d(ux, uy, uz), osg::Vec3d(vx, vy, vz));
}

double acuteAngleDegrees(const osg::Vec3d& u, const osg::Vec3d& v)
{
  const double cosine = std::fabs(u * v) / std::sqrt(v.length2() * u.length2());
  // Rounding can lift the cosine just above 1, where acos gives NaN. With the cosine as first
  // argument, std::min passes a NaN through.
  return osg::RadiansToDegrees(std::acos(std::min(cosine, 1.0)));
}

} // namespace geometry
