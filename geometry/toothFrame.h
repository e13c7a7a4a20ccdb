#pragma once

#include <osg/Matrixd>

namespace osg {
class Node;
}

namespace geometry {

// The tooth's own axes as a rotation (rows X, Y, Z; no translation) from description points
// 0-3 of its scanned position: X along p1 - p0, Z = (p3 - p2) x X, Y = Z x X, each normalised
// when not zero. A degenerate tooth gives zero rows. Entries carry single-precision rounding.
osg::Matrixd toothFrame(const osg::Node* tooth);

} // namespace geometry
