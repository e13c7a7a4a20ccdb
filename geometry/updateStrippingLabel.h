#pragma once

#include <osg/Array>
#include <osg/ref_ptr>
#include <osgText/Text>

#include <vector>

namespace geometry {

// Stripping amount (mm) from which a gap's label is shown.
constexpr double strippingLabelThresholdMm = 0.3;

// Where a gap's label goes from the gap's middle m (world, mm; the occlusal plane is Y = 0 with
// the arch around the Y axis): 6 mm out of the arch, along m's direction in the XZ plane, and
// 7 mm further from the occlusal plane, up for the upper jaw (m above it), down for the lower,
// so that the label lies beyond both crowns seen from any side.
osg::Vec3d strippingLabelOffset(const osg::Vec3d& gapMiddle);

// Moves label `index` of a jaw after its teeth moved. When amounts[index] is at least
// `strippingLabelThresholdMm`, the label goes to the midpoint m of curve points index and
// index + 1 moved by `strippingLabelOffset`, and shows half the amount with one decimal and
// "mm" in a box (0.8 shows "0.4mm"). Otherwise it moves to the origin with an empty text. Does
// nothing when the index is out of range of either list or index + 1 of the points.
void updateStrippingLabel(int index, const osg::Vec3dArray* curvePoints,
                          const std::vector<osg::ref_ptr<osgText::Text>>& labels,
                          const std::vector<double>& amounts);

} // namespace geometry
