#include "geometry/angleDegrees.h"

#include <osg/Math>

#include <algorithm>
#include <cmath>

namespace geometry {

double angleDegrees(double ux, double uy, double uz, double vx, double vy, double vz)
{
  return angleDegrees(osg::Vec3d(ux, uy, uz), osg::Vec3d(vx, vy, vz));
}

double angleDegrees(const osg::Vec3d& u, const osg::Vec3d& v)
{
  const double cosine = (u * v) / std::sqrt(v.length2() * u.length2());
  // Rounding can push the cosine of (anti)parallel vectors just past ±1; acos would give NaN.
  // std::clamp keeps a NaN from zero-length input as NaN.
  return osg::RadiansToDegrees(std::acos(std::clamp(cosine, -1.0, 1.0)));
}

} // namespace geometry
