/*
 * Applies the matrix to the tooth's scanned point, then tests the distance moved and the largest
 * Euler angle separately; either one alone is enough to exceed the limit.
 */
#include "geometry/exceedsMoveLimit.h"

#include "geometry/descriptionPoint.h"
#include "geometry/maxAbsOfThree.h"
#include "geometry/quatToEuler.h"

#include <osg/Node>

namespace geometry {

bool exceedsMoveLimit(const osg::Node* tooth, osg::Matrixd matrix)
{
  if (!tooth)
    return false;
  const std::string& name = tooth->getName();
  if (name.find("attach") != std::string::npos || name.find("curve") != std::string::npos)
    return false;

  const osg::Vec3d reference = descriptionPoint(tooth, scannedCentreDescription);
  const osg::Vec3d moved = reference * matrix; // osg divides by the fourth coordinate
  const osg::Matrixd rotation = matrix * osg::Matrixd::translate(-moved);
  const osg::Quat q = rotation.getRotate();
  const osg::Vec3d angles = quatToEuler(q.x(), q.y(), q.z(), q.w());
  const double largestAngleDeg =
    osg::RadiansToDegrees(maxAbsOfThree(angles[0], angles[1], angles[2]));

  // Both comparisons are strict, so exactly 8 mm passes. Turning a point 20 mm from the axis by 30
  // degrees moves it about 10.4 mm, which exceeds the limit by distance alone.
  return (moved - reference).length() > moveLimitMm || largestAngleDeg > rotationLimitDeg;
}

} // namespace geometry
