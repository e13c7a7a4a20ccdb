#pragma once

#include "geometry/BoundaryList.h"

#include <QString>

namespace osg {
class Group;
}

namespace geometry {

// Design-time refresh of one registered gum piece: when `name` is a key of the piece map, the
// map keeps a copy of the boundary list under it, and every child of the group with that name
// is replaced by a new piece spanned by the boundaries (`designGumGrid`). A name that is not a
// key changes nothing; a piece missing from the group is not added. When the boundaries span
// no surface, the old pieces stay. Kernel failures of the filling are thrown (Standard_Failure).
void updateGumPiece(const QString& name, const BoundaryList& boundaries, PieceMap& pieceMap,
                    osg::Group* group);

} // namespace geometry
