#pragma once

#include <osg/Array>
#include <osg/Matrixd>
#include <osg/ref_ptr>

namespace osg {
class Node;
}

namespace geometry {

// Drops each point vertically (along -z, from z + 3r down to z - 3r, r the node's bounding
// radius) onto the node seen through M⁻¹ and lifted by `height` mm along z, and keeps the highest
// hit, in the caller's frame. One point per input point, in order. Returns null when any point
// misses the node, when the node or the points are null, or when M cannot be inverted.
osg::ref_ptr<osg::Vec3dArray> projectPointsOntoNode(osg::Node* node, const osg::Matrixd& matrix,
                                                    const osg::Vec3dArray* points, double height);

} // namespace geometry
