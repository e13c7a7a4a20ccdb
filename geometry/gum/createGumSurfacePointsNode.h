#pragma once

#include "geometry/BoundaryList.h"

#include <osg/Group>
#include <osg/ref_ptr>

namespace geometry {

// The stored boundaries of the gum between two teeth, saved with the case: a group
// "gumpoints_" + key (e.g. "UR1_UR2") holding one geode with one undrawn geometry "pcd" per
// row, copies of the piece map's rows of "gumsurfaceF_" + key and then of "gumsurfaceB_" + key.
// A missing entry adds no rows.
osg::ref_ptr<osg::Group> createGumSurfacePointsNode(const QString& key, const PieceMap& pieceMap);

} // namespace geometry
