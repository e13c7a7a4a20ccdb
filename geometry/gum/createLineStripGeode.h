#pragma once

#include <osg/Array>
#include <osg/Geode>
#include <osg/Vec4>
#include <osg/ref_ptr>

namespace geometry {

// An unlit geode drawing the points as one line strip of the colour and width (pixels) that
// shows through the models (no depth test). The array is shared, not copied, so later edits
// to it are drawn once the geometry is dirtied; the strip covers the points the array has now.
osg::ref_ptr<osg::Geode> createLineStripGeode(osg::Vec3Array& points, const osg::Vec4& colour,
                                              double width);

} // namespace geometry
