#pragma once

#include <osg/Vec3d>

namespace geometry {

// Angle between the lines of two vectors in degrees, 0-90 (the sign of the dot product is
// dropped). The cosine is clamped to 1; a zero-length vector gives NaN.
double acuteAngleDegrees(double ux, double uy, double uz, double vx, double vy, double vz);
double acuteAngleDegrees(const osg::Vec3d& u, const osg::Vec3d& v);

} // namespace geometry
