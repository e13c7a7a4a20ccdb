#pragma once

#include "geometry/BoundaryList.h"

#include <QString>

namespace osg {
class Geode;
class Group;
} // namespace osg

// A gum fill surface put into its group in place of the older one of the same name: the design's
// refresh of registered surfaces and the stages' build.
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

// Stage-time build of one gum piece: a new piece spanned by the boundaries (`stageGumGrid`)
// replaces every child of the group named `name`, or is appended when there is none. When the
// boundaries span no surface, nothing changes. Kernel failures of the filling are thrown
// (Standard_Failure).
void createOrReplaceGumPiece(const QString& name, const BoundaryList& boundaries,
                             osg::Group* group);

// The same placement of a piece already built (`createGumFillSurface`, `stageGumGrid`), so that a
// caller can build several pieces side by side: the piece replaces the first child named `name`
// and copies of it any further ones, or is appended. A null piece changes nothing.
void createOrReplaceGumPiece(const QString& name, osg::Geode* piece, osg::Group* group);

} // namespace geometry
