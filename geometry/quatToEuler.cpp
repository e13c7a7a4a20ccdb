/*
 * Turns a quaternion into three angles, with a separate branch near the poles, where both
 * arguments of the other two atan2 calls approach zero.
 */
#include "geometry/quatToEuler.h"

#include <osg/Math>

#include <algorithm>
#include <cmath>

namespace geometry {

osg::Vec3d quatToEuler(double qx, double qy, double qz, double qw)
{
  // Half the sine of the angle about X; 0.4999 is reached at about 88.9 degrees.
  const double t = qx * qw + qy * qz;
  constexpr double pole = 0.4999;
  if (t > pole)
    return { 0.0, osg::PI_2, 2.0 * std::atan2(qy, qw) };
  if (t < -pole)
    return { 0.0, -osg::PI_2, 2.0 * std::atan2(qy, qw) };
  const double aboutY = std::atan2(2 * qy * qw - 2 * qz * qx, 1 - 2 * qy * qy - 2 * qx * qx);
  const double aboutX = std::asin(std::clamp(2 * t, -1.0, 1.0));
  const double aboutZ = std::atan2(2 * qz * qw - 2 * qy * qx, 1 - 2 * qz * qz - 2 * qx * qx);
  return { aboutY, aboutX, aboutZ };
}

} // namespace geometry
