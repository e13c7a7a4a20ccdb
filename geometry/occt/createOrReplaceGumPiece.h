#pragma once

#include "geometry/BoundaryList.h"

#include <QString>

namespace osg {
class Geode;
class Group;
} // namespace osg

namespace geometry {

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
