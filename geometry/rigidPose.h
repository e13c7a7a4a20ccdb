#pragma once

namespace osg {
class Matrixd;
}

namespace geometry {

// Farthest a point of a case lies from the origin of its scan, in mm. A jaw measures about a
// tenth of a metre and scans put it near their origin: a point beyond this is damage.
constexpr double plausibleReachMm = 500.0;

// Whether `pose` can place a tooth or an attachment read from a case: every value finite, the
// projective column 0 0 0 1, the rotation part orthonormal with determinant +1, and a translation
// that keeps a point within reach within reach (at most twice `plausibleReachMm`), all within
// what single-precision storage and repeated composition leave. Anything else (all zero, scaled,
// sheared, mirrored) would give teeth no rigid motion could: empty or enormous meshes, step
// counts in the hundreds of thousands.
bool isRigidPose(const osg::Matrixd& pose);

} // namespace geometry
