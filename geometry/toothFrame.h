#pragma once

#include <osg/Matrixd>

namespace osg {
class MatrixTransform;
class Node;
}

namespace geometry {

// The tooth's own axes as a rotation (rows X, Y, Z; no translation) from description points
// 0-3 of its scanned position: X along p1 - p0, Z = (p3 - p2) x X, Y = Z x X, each normalised
// when not zero. A degenerate tooth gives zero rows. Entries carry single-precision rounding.
osg::Matrixd toothFrame(const osg::Node* tooth);

// The tooth's own axes as it stands now (rows X, Y, Z): its scanned frame turned by the
// rotation part of its matrix, in that order (row vectors). The tooth's direction is row X,
// its axis row Y. Every reading of a tooth's direction goes through here: in this order a tooth
// turned by R(a -> t) has direction t afterwards, as the draggers and the attachment placement
// also take it; the rotation first and the frame after would not follow the turn.
osg::Matrixd turnedToothFrame(const osg::MatrixTransform& tooth);

} // namespace geometry
