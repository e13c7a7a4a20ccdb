#pragma once

#include <osg/Vec3d>

#include <vector>

namespace dentition {

class CrownShape;

// The gum margin around the crown, in the crown's own frame (mm): `count` wall points evenly
// spaced in angle, starting at the facial midpoint and running towards the neighbour side
// (+x' when `nextSide` is positive, -x' otherwise), on to the lingual midpoint, the other
// neighbour side and back. The margin is scalloped: 0.5 mm above the cervical line at the
// facial and lingual midpoints, rising between the teeth into papillae that end 0.3 mm short of
// the contact area. No point repeats. A count below 4 gives an empty list.
std::vector<osg::Vec3d> sampleMarginLoop(const CrownShape& shape, int count, double nextSide);

} // namespace dentition
