#pragma once

#include <osg/Matrixd>

namespace osg {
class Geometry;
}

namespace geometry {

// Moves every vertex v of the geometry to v·M (row vectors, homogeneous divide) in place, in
// single precision, marks the array modified and the bound dirty. A null geometry or a vertex
// array that is not single precision is left alone.
void transformGeometry(osg::Geometry* geometry, const osg::Matrixd& matrix);

} // namespace geometry
