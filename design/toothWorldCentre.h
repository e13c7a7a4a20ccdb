#pragma once

#include <osg/Vec3d>

namespace osg {
class MatrixTransform;
}

namespace design {

// Where a tooth stands now: the centre of the bounding sphere of its geometry (child 0, bound
// recomputed when out of date) carried through the tooth's matrix as a row vector with the
// perspective divide (world coordinates, mm). A tooth without children gives the origin moved
// by its matrix.
osg::Vec3d toothWorldCentre(const osg::MatrixTransform& tooth);

} // namespace design
