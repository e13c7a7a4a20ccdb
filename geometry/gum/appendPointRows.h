#pragma once

#include "geometry/BoundaryList.h"

namespace osg {
class Geode;
}

namespace geometry {

// Adds to the geode one undrawn geometry "pcd" per row of the piece map's entry `piece`, each
// with a copy of the row, in list order. A missing entry or a null row adds nothing for it.
void appendPointRows(osg::Geode& geode, const PieceMap& pieceMap, const QString& piece);

} // namespace geometry
