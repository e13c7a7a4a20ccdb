#pragma once

#include "geometry/BoundaryList.h"

namespace geometry {

// Appends to `boundaries` the three-point chord of the curve (its first point, the midpoint of
// its first and last points, its last point) and then the curve itself (shared), the two rows
// of a fill between a curve and its chord. A null or empty curve appends nothing.
void chordAndCurve(BoundaryList& boundaries, const osg::ref_ptr<osg::Vec3dArray>& curve);

} // namespace geometry
