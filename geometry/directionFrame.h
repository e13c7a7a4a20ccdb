#pragma once

#include <osg/Matrixd>
#include <osg/Vec3d>

namespace geometry {

// A frame whose third row is the direction d normalised, first row (0, -1, 0) x d normalised and
// second row (0, -1, 0); no translation. Orthonormal only when d has no Y part. Entries carry
// single-precision rounding.
osg::Matrixd directionFrame(double dx, double dy, double dz);
osg::Matrixd directionFrame(const osg::Vec3d& d);

} // namespace geometry
