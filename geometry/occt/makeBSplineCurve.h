#pragma once

#include <Standard_Handle.hxx>
#include <osg/Array>

class Geom_BSplineCurve;

namespace geometry {

// The non-periodic B-spline through the points in their order (interpolation tolerance 1e-6,
// parametrised by chord length, so the parameter runs about in mm). A null array or fewer than
// 3 points gives a null handle. Two equal consecutive points make the kernel throw
// (Standard_ConstructionError); the caller's operation boundary catches it.
opencascade::handle<Geom_BSplineCurve> makeBSplineCurve(const osg::Vec3dArray* points);

} // namespace geometry
