#pragma once

#include <osg/Array>
#include <osg/ref_ptr>

#include <QString>

#include <map>
#include <vector>

namespace geometry {

// The boundary rows that span one gum piece (two or four rows of points, mm, in the jaw's
// coordinates). The arrays are shared, not copied, between the piece map and its users.
using BoundaryList = std::vector<osg::ref_ptr<osg::Vec3dArray>>;

// Gum piece name (e.g. "gumsurfaceF_UR1_UR2") to the boundary rows it was last built from,
// ordered by name.
using PieceMap = std::map<QString, BoundaryList>;

} // namespace geometry
