#pragma once

#include "geometry/BoundaryList.h"

#include <QString>

namespace osg {
class Group;
}

namespace geometry {

// Stage-time build of one gum piece: a new piece spanned by the boundaries (`stageGumGrid`)
// replaces every child of the group named `name`, or is appended when there is none. When the
// boundaries span no surface, nothing changes. Kernel failures of the filling are thrown
// (Standard_Failure).
void createOrReplaceGumPiece(const QString& name, const BoundaryList& boundaries,
                             osg::Group* group);

} // namespace geometry
