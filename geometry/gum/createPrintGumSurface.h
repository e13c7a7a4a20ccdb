#pragma once

#include "geometry/BoundaryList.h"

#include <osg/Geode>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <vector>

namespace geometry {

class BoundaryCurveCache;

// One piece of the printable gum: the face of the surface spanned by the boundary rows
// (`makeSurfaceFromBoundaries`, face tolerance 1e-6 mm), cut by each plane (a, b, c, d) in turn
// keeping the side `splitShapeByPlane` keeps, meshed with the identity matrix. Null when the
// rows span no surface. Kernel failures are thrown (Standard_Failure). The cache, when given,
// serves the curves of the rows.
osg::ref_ptr<osg::Geode> createPrintGumSurface(const BoundaryList& boundaries,
                                               const std::vector<osg::Vec4f>& cutPlanes,
                                               BoundaryCurveCache* cache = nullptr);

} // namespace geometry
