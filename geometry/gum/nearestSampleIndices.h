#pragma once

#include <osg/Array>

#include <vector>

namespace geometry {

// For every point, in order, the index of the nearest sample (Euclidean; of equal distances the
// lowest index). The first entry is then forced to 0 and the last to the last sample's index,
// so that the first and the last tooth's segments reach the ends of the curve. Throws
// std::out_of_range when there are no samples; no points give an empty list.
std::vector<int> nearestSampleIndices(const osg::Vec3dArray& points,
                                      const osg::Vec3dArray& samples);

} // namespace geometry
