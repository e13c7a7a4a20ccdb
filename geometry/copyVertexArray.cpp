/*
 * Copies point by point, so editing the result leaves the geometry untouched, and callers always
 * get an array, never null.
 */
#include "geometry/copyVertexArray.h"

#include <osg/Geometry>

namespace geometry {

osg::ref_ptr<osg::Vec3dArray> copyVertexArray(const osg::Geometry* geometry)
{
  const auto* vertices =
    geometry ? dynamic_cast<const osg::Vec3dArray*>(geometry->getVertexArray()) : nullptr;
  if (!vertices)
    return new osg::Vec3dArray;
  return new osg::Vec3dArray(vertices->begin(), vertices->end());
}

} // namespace geometry
