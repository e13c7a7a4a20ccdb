/*
 * Measures how far a tooth has been shifted and turned: the shift runs from the scanned centre to
 * the present world centre, and the turn comes from the matrix's rotation alone.
 */
#include "design/toothMovement.h"

#include "design/toothWorldCentre.h"

#include "geometry/descriptionPoint.h"
#include "geometry/maxAbsOfThree.h"
#include "geometry/quatToEuler.h"

#include <osg/MatrixTransform>

namespace design {

ToothMovement toothMovement(const osg::MatrixTransform& tooth)
{
  ToothMovement movement;
  const osg::Vec3d centre = toothWorldCentre(tooth);
  const osg::Vec3d reference =
    geometry::descriptionPoint(&tooth, geometry::scannedCentreDescription);
  movement.distance = (centre - reference).length();
  const osg::Quat q = tooth.getMatrix().getRotate();
  const osg::Vec3d angles = geometry::quatToEuler(q.x(), q.y(), q.z(), q.w());
  // Angles of 0.1, -0.3 and 0.2 give 0.3, so the direction is lost.
  movement.angle = geometry::maxAbsOfThree(angles.x(), angles.y(), angles.z());
  return movement;
}

} // namespace design
