/*
 * Walks from the start along a unit direction, computing each point directly from the start and a
 * multiple of the step, so rounding errors do not add up from point to point.
 */
#include "geometry/sampleSegmentByStep.h"

#include "geometry/pointDistance.h"

#include <osg/Vec3d>

namespace geometry {

osg::ref_ptr<osg::Vec3dArray> sampleSegmentByStep(double startX, double startY, double startZ,
                                                  double endX, double endY, double endZ,
                                                  double step)
{
  const osg::Vec3d start(startX, startY, startZ);
  osg::Vec3d direction = osg::Vec3d(endX, endY, endZ) - start;
  // With equal ends the direction stays zero and the count below is 0, so the loop adds nothing.
  if (direction.length() > 0.0)
    direction.normalize();
  const double length = pointDistance(startX, startY, startZ, endX, endY, endZ);

  auto points = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  points->push_back(start);
  // A step that is zero, negative or NaN would never reach the end.
  if (!(step > 0.0))
    return points;

  // For a length of 10 and a step of 3 the count is 3.33, so w runs from 1 to 3 and the points lie
  // at 0, 3, 6 and 9.
  const double count = length / step;
  for (long long w = 1; static_cast<double>(w) <= count; ++w)
    points->push_back(start + direction * (step * w));
  return points;
}

} // namespace geometry
