#pragma once

#include "geometry/BoundaryList.h"

#include <QString>

namespace osg {
class Geode;
class Group;
} // namespace osg

namespace geometry {

// Design-time refresh of one registered gum piece: when `name` is a key of the piece map, the
// map keeps a copy of the boundary list under it, and every child of the group with that name
// is replaced by a new piece spanned by the boundaries (`designGumGrid`). A name that is not a
// key changes nothing; a piece missing from the group is not added. When the boundaries span
// no surface, the old pieces stay. Kernel failures of the filling are thrown (Standard_Failure).
void updateGumPiece(const QString& name, const BoundaryList& boundaries, PieceMap& pieceMap,
                    osg::Group* group);

// The same refresh with the piece already built from the boundaries (`createGumFillSurface`,
// `designGumGrid`), so that a caller can build several pieces side by side and place them
// afterwards: the piece replaces the first child of that name and copies of it any further ones.
// A null piece (the boundaries spanned no surface, or building failed) only updates the map.
void updateGumPiece(const QString& name, const BoundaryList& boundaries, PieceMap& pieceMap,
                    osg::Group* group, osg::Geode* piece);

} // namespace geometry
