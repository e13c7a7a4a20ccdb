#pragma once

#include <osg/Array>
#include <osg/ref_ptr>

namespace design {

// Samples of the interpolating B-spline through the points in their order: with `count` 0,
// taken every `geometry::curveSampleStep` of its chord-length parameter (about every 0.01 mm);
// with `count` ≥ 2, that many samples at equal parameter steps from end to end. Fewer than
// three points, or points the kernel cannot interpolate (two equal neighbours), give an empty
// array; the kernel's exception does not leave this function.
osg::ref_ptr<osg::Vec3Array> sampleArchCurve(const osg::Vec3dArray* points, int count = 0);

// Length of the polyline through the samples (mm); 0 for fewer than two samples.
double polylineLength(const osg::Vec3Array* samples);

} // namespace design
