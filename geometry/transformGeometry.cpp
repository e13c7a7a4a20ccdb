/*
 * Applies a matrix to a geometry's vertex positions directly, leaving its normals as they were.
 */
#include "geometry/transformGeometry.h"

#include <osg/Geometry>

namespace geometry {

void transformGeometry(osg::Geometry* geometry, const osg::Matrixd& matrix)
{
  auto* vertices = geometry ? dynamic_cast<osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
  if (!vertices)
    return;
  for (osg::Vec3f& vertex : *vertices)
    vertex = vertex * matrix;
  // Writing through the array notifies nobody, so buffers and bound must be marked stale by hand.
  vertices->dirty();
  geometry->dirtyBound();
}

} // namespace geometry
