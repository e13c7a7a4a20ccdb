#pragma once

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

namespace scene {

// The coordinate axes of the print preview: red X, green Y and blue Z lines of length 5 mm from
// the origin, 5 pixels wide, unlit; a matrix transform named "transformAxis".
osg::ref_ptr<osg::MatrixTransform> createAxisNode();

} // namespace scene
