#pragma once

#include <osg/Array>

class TopoDS_Shape;

namespace geometry {

// A closed wire of straight edges through the points in their order (mm, any frame): a point
// equal to the one before it is skipped, and the closing edge from the last point back to the
// first is added unless they are equal, so repeated corners of a degenerate outline do no harm.
// Returns the null shape when fewer than three distinct points remain or the kernel refuses the
// wire.
TopoDS_Shape makePolygonWire(const osg::Vec3dArray& points);

} // namespace geometry
