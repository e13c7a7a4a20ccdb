#pragma once

#include <osg/Array>
#include <osg/ref_ptr>

namespace osg {
class Geometry;
}

namespace geometry {

// A new array holding copies of the geometry's double-precision vertices. A null geometry or a
// vertex array of another type gives an empty array.
osg::ref_ptr<osg::Vec3dArray> copyVertexArray(const osg::Geometry* geometry);

} // namespace geometry
