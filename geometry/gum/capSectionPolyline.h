#pragma once

#include <osg/Array>
#include <osg/Vec4f>
#include <osg/ref_ptr>

namespace osg {
class Node;
}

namespace geometry {

// The section of the node's triangles with the plane (a, b, c, d), limited to z >= -100 mm, as
// one row: the first intersection polyline whole, then each further polyline without its end
// points, reversed when it runs against the row so far (first-to-last directions more than 90
// degrees apart). No intersection, or a null node, gives an empty row.
osg::ref_ptr<osg::Vec3dArray> capSectionPolyline(osg::Node* node, const osg::Vec4f& plane);

} // namespace geometry
