#pragma once

#include <osg/Matrixd>

namespace osg {
class MatrixTransform;
}

namespace geometry {

// The rotation of toothFrame with, as translation, the bounding-sphere centre of the tooth's
// first child carried through the tooth's current matrix: the tooth's present centre in its
// parent's coordinates (mm). A tooth without children keeps the zero translation.
osg::Matrixd toothWorldFrame(const osg::MatrixTransform* tooth);

} // namespace geometry
