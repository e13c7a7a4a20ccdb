#pragma once

#include <osg/Matrixd>

namespace osg {
class Node;
}

namespace geometry {

// Largest distance (mm) the tooth's reference point may move from its scanned position.
constexpr double moveLimitMm = 8.0;
// Largest rotation angle (degrees) of a tooth's matrix.
constexpr double rotationLimitDeg = 60.0;

// True when giving the tooth the whole matrix `matrix` would move its reference point
// (description 8) more than moveLimitMm or turn it by more than rotationLimitDeg. Attachments
// and arch-curve nodes ("attach" or "curve" in the name) are never limited.
bool exceedsMoveLimit(const osg::Node* tooth, osg::Matrixd matrix);

} // namespace geometry
