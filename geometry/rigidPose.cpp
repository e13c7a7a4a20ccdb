#include "geometry/rigidPose.h"

#include <osg/Matrixd>

#include <cmath>

namespace geometry {
namespace {

// Deviation of the rotation rows from unit length and from perpendicular. Float storage leaves
// about 1e-7; a pose composed from thousands of drags a little more. A mirror or a scale of even
// a per cent lies far beyond.
constexpr double orthonormalTolerance = 1e-3;
// Deviation of the projective column from 0 0 0 1: stored poses hold it exactly, up to storage.
constexpr double projectiveTolerance = 1e-6;

} // namespace

bool isRigidPose(const osg::Matrixd& pose)
{
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(pose.ptr()[i]))
      return false;
  }
  for (int row = 0; row < 3; ++row) {
    if (std::abs(pose(row, 3)) > projectiveTolerance)
      return false;
  }
  if (std::abs(pose(3, 3) - 1.0) > projectiveTolerance)
    return false;
  for (int a = 0; a < 3; ++a) {
    for (int b = a; b < 3; ++b) {
      const double dot =
        pose(a, 0) * pose(b, 0) + pose(a, 1) * pose(b, 1) + pose(a, 2) * pose(b, 2);
      if (std::abs(dot - (a == b ? 1.0 : 0.0)) > orthonormalTolerance)
        return false;
    }
  }
  const double determinant = pose(0, 0) * (pose(1, 1) * pose(2, 2) - pose(1, 2) * pose(2, 1)) -
                             pose(0, 1) * (pose(1, 0) * pose(2, 2) - pose(1, 2) * pose(2, 0)) +
                             pose(0, 2) * (pose(1, 0) * pose(2, 1) - pose(1, 1) * pose(2, 0));
  if (determinant <= 0.0)
    return false;
  return pose.getTrans().length() <= 2.0 * plausibleReachMm;
}

} // namespace geometry
