#pragma once

#include <Standard_Handle.hxx>
#include <osg/Array>
#include <osg/ref_ptr>

class Geom_Curve;

namespace geometry {

// Points of the curve every `curveSampleStep` of its parameter from the first parameter while
// not past the last (infinite bounds taken as -1 and 1), rounded to single precision and kept as
// doubles. A null curve gives null.
osg::ref_ptr<osg::Vec3dArray> sampleCurveByStep(const opencascade::handle<Geom_Curve>& curve);

// Samples first..last (inclusive, counted from 0) of the above, bit for bit, without evaluating
// the others; numbers before the first or past the last sample are left out.
osg::ref_ptr<osg::Vec3dArray> sampleCurveByStep(const opencascade::handle<Geom_Curve>& curve,
                                                long long first, long long last);

} // namespace geometry
