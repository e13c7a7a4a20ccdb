/*
 * The geometry holds a reference to the caller's array, so later changes to its points show here
 * too.
 */
#include "geometry/createNamedGeometry.h"

namespace geometry {

osg::ref_ptr<osg::Geometry> createNamedGeometry(osg::Array* vertices, const QString& name)
{
  auto geometry = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
  geometry->setVertexArray(vertices);
  geometry->setName(name.toStdString());
  return geometry;
}

} // namespace geometry
