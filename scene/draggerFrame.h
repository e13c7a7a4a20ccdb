#pragma once

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

namespace osg {
class Group;
}

namespace scene {

// The frame every dragger hangs its handles in: a scale transform of handleScalePx under a
// screen-scaled auto transform under an anti-squish node, so one handle unit is that many
// pixels at any zoom and the handles stay undistorted. `owner` receives the anti-squish node;
// the scale transform, which takes the sub-draggers, is returned.
osg::ref_ptr<osg::MatrixTransform> createDraggerFrame(osg::Group* owner);

} // namespace scene
