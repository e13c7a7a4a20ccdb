#pragma once

namespace osg {
class MatrixTransform;
}

namespace design {

// How far a tooth stands from where it was scanned, as the tree's movement columns show it.
struct ToothMovement
{
  // Distance (mm) from the world centre of the tooth's geometry to description point 8.
  double distance = 0.0;
  // The largest absolute Euler angle (radians) of the rotation part of the tooth's matrix.
  double angle = 0.0;
};

// The movement of `tooth` under its present matrix. A tooth without geometry is measured from
// its matrix's origin; a missing description point counts as the origin.
ToothMovement toothMovement(const osg::MatrixTransform& tooth);

} // namespace design
