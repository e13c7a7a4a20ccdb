#pragma once

#include <osg/Array>
#include <osg/Group>
#include <osg/ref_ptr>
#include <osgText/Text>

#include <vector>

namespace geometry {

// The stripping read-outs of one jaw: for every value, in order, a geode with one text label,
// also appended to `labels` so that indices stay aligned for later updates. Value i (mm of
// overlap between arch points i and i + 1) is shown when it reaches the stripping threshold:
// half the value with one decimal and "mm", boxed, beyond the crowns of the two points
// (`strippingLabelOffset`). Smaller values, and values without a point i + 1, get an empty label at
// the origin.
osg::ref_ptr<osg::Group> createStrippingLabels(const std::vector<double>& values,
                                               const osg::Vec3dArray* points,
                                               std::vector<osg::ref_ptr<osgText::Text>>& labels);

} // namespace geometry
