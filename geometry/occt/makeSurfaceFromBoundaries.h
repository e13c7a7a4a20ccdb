#pragma once

#include "geometry/BoundaryList.h"

#include <Standard_Handle.hxx>

class Geom_Surface;

namespace geometry {

class BoundaryCurveCache;

// A B-spline surface spanned by boundary rows, each interpolated by `makeBSplineCurve`: four
// rows (in order, meeting end to end) give a constrained filling (degree up to 5, at most 2
// segments); two rows give the stretch-style surface between the two curves. Any other count,
// or a null row or one of fewer than 3 points, gives a null handle. Rows whose curves do not
// meet, or with two equal consecutive points, make the kernel throw (Standard_Failure). With a
// cache, the curves of rows it holds are taken from it and those of new rows entered into it.
opencascade::handle<Geom_Surface> makeSurfaceFromBoundaries(const BoundaryList& boundaries,
                                                            BoundaryCurveCache* cache = nullptr);

} // namespace geometry
