#pragma once

#include <Standard_Handle.hxx>
#include <osg/Array>
#include <osg/ref_ptr>

class Geom_Curve;

namespace geometry {

// Parameter step used when a curve is sampled without an interval count (about 0.01 mm on an
// interpolated border curve).
constexpr double curveSampleStep = 0.01;

// Points of the curve in single precision, in parameter order: with n > 0, n + 1 points at
// equal parameter steps from the first to the last parameter; with n = 0, every
// `curveSampleStep` from the first parameter while not past the last. Infinite bounds are taken
// as -1 and 1. A null curve gives null; a negative n an empty array.
osg::ref_ptr<osg::Vec3Array> sampleCurve(const opencascade::handle<Geom_Curve>& curve, int n);

} // namespace geometry
