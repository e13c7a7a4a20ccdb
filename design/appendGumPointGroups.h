#pragma once

#include "design/QuadrantMap.h"

#include "geometry/BoundaryList.h"

namespace osg {
class Group;
}

namespace design {

// Appends to the case-scene root the stored gum points of one jaw, in the order a case keeps
// them: the gaps of `first` from its highest-numbered tooth down (named from the higher number,
// e.g. UL7_UL6), the central gap first 1 with second 1, the gaps of `second` upwards (named from
// the lower number), then the end groups of `first` and `second`. Upper jaw: first UL, second
// UR; lower jaw: first LR, second LL. Rows come from the piece map; a missing entry writes a
// group without rows.
void appendGumPointGroups(osg::Group* root, const QuadrantMap& first, const QuadrantMap& second,
                          const geometry::PieceMap& pieceMap);

} // namespace design
