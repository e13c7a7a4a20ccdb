#pragma once

#include "geometry/BoundaryList.h"

#include <osg/Group>
#include <osg/ref_ptr>

#include <map>

namespace osg {
class MatrixTransform;
}

namespace geometry {

// The stored boundaries of the gum end behind a quadrant's last tooth (the tooth of the
// greatest key), saved with the case: a group "gumpoints_" + that tooth's code holding one
// geode with one undrawn geometry "pcd" per row, copies of the piece map's rows of
// "gumsurfaceBE_" + code. Without that entry the geode stays empty; an empty quadrant gives
// the group "gumpoints_" with an empty geode.
osg::ref_ptr<osg::Group> createGumEdgePointsNode(
  const std::map<int, osg::MatrixTransform*>& quadrant, const PieceMap& pieceMap);

} // namespace geometry
