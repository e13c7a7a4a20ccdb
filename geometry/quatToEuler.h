#pragma once

#include <osg/Vec3d>

namespace geometry {

// Three angles in radians from a unit quaternion (x, y, z, w): about Y, about X, about Z, in
// that order. Near the poles (|x·w + y·z| > 0.4999) the first is 0, the second ±π/2 and the
// third 2·atan2(y, w).
osg::Vec3d quatToEuler(double qx, double qy, double qz, double qw);

} // namespace geometry
