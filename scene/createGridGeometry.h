#pragma once

#include <osg/Geometry>
#include <osg/Vec4>
#include <osg/ref_ptr>

namespace scene {

// A square line grid in the plane z = 0 from -n to n in both directions (grid units): first the
// two centre lines, then for k = 1, 1 + step, ... up to n the lines at +-k parallel to both axes.
// One colour and one line width (pixels) for all lines. With n <= 0 only the two centre lines
// (of zero length) remain; a step below 1 also gives the centre lines alone.
osg::ref_ptr<osg::Geometry> createGridGeometry(int n, int step, double lineWidth,
                                               const osg::Vec4& colour);

} // namespace scene
