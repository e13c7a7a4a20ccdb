/*
 * Builds the result from the reverse iterators, leaving the input array as it was.
 */
#include "geometry/reversePoints.h"

namespace geometry {

osg::ref_ptr<osg::Vec3dArray> reversePoints(const osg::Vec3dArray* points)
{
  if (!points)
    return new osg::Vec3dArray;
  return new osg::Vec3dArray(points->rbegin(), points->rend());
}

} // namespace geometry
