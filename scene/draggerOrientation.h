#pragma once

#include <osg/Matrixd>

namespace osg {
class MatrixTransform;
}

namespace scene {

// The orientation a dragger takes on a tooth whose matrix has the rotation part `rotation`:
// the tooth's own frame turned by that rotation (toothFrame · rotation), so the handles follow
// the tooth's axes. The rotation alone when the tooth carries no usable frame: three or fewer
// descriptions, one of descriptions 0-2 written as "0.000000", or frame points so degenerate
// that the frame has a zero or parallel axis (which would collapse the dragger to a point).
osg::Matrixd draggerOrientation(const osg::MatrixTransform* tooth, const osg::Matrixd& rotation);

} // namespace scene
