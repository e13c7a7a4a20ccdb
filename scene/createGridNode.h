#pragma once

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

namespace scene {

// The millimetre grid of the print preview: `createGridGeometry` (n, step 1, width 1, light
// grey) scaled by 3, so one grid unit is 3 mm; unlit, with polygon offset and line smoothing;
// a matrix transform named "transformGrid".
osg::ref_ptr<osg::MatrixTransform> createGridNode(int n);

} // namespace scene
