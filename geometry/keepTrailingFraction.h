#pragma once

#include <osg/Array>
#include <osg/ref_ptr>

namespace geometry {

// The non-zero points from index ⌊n·fraction⌋ to the end of the n points, every `step`-th
// index; a point (0, 0, 0) marks a missing point and is skipped. While the result has more than
// `maxKeptPoints` points it is trimmed again with the same fraction and step 1. A step below 1
// counts as 1; a fraction outside [0, 1) is clamped to [0, 1], and a repeat that cannot shrink
// the row ends the trimming (so it may then keep more than the maximum). A null array gives an
// empty one.
osg::ref_ptr<osg::Vec3dArray> keepTrailingFraction(const osg::Vec3dArray* points, double fraction,
                                                   int step);

} // namespace geometry
