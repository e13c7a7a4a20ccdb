#pragma once

#include <osg/Vec3d>

namespace geometry {

// Angle between two vectors in degrees, 0-180. The cosine is clamped to [-1, 1], so parallel
// vectors give exactly 0 or 180; a zero-length vector gives NaN.
double angleDegrees(double ux, double uy, double uz, double vx, double vy, double vz);
double angleDegrees(const osg::Vec3d& u, const osg::Vec3d& v);

} // namespace geometry
