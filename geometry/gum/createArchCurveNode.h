#pragma once

#include <osg/Array>
#include <osg/Group>
#include <osg/ref_ptr>

namespace geometry {

// The arch curve as a red line strip of width 3 through the sampled points, in a new group.
// The array is shared: the line follows later in-place edits of it (an update callback marks
// the geometry changed every frame).
osg::ref_ptr<osg::Group> createArchCurveNode(osg::Vec3Array& points);

} // namespace geometry
