#pragma once

#include <osg/Vec3d>

namespace osg {
class Node;
}

namespace geometry {

// The description of a tooth that holds where it was scanned.
constexpr int scannedCentreDescription = 8;

// The point stored as text "x/y/z" in description `index` of the node (the tooth's scanned
// position, mm). A missing, non-numeric or absent field gives 0; fields after the third are
// ignored; a null node or an index the list does not hold gives (0, 0, 0).
osg::Vec3d descriptionPoint(const osg::Node* node, int index);

} // namespace geometry
