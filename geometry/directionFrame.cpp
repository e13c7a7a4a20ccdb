/*
 * Builds the rows from a cross product and the normalised direction; for d = (0, 0, 2) they are
 * (-1, 0, 0), (0, -1, 0) and (0, 0, 1).
 */
#include "geometry/directionFrame.h"

#include <osg/Matrixf>

namespace geometry {

osg::Matrixd directionFrame(double dx, double dy, double dz)
{
  return directionFrame(osg::Vec3d(dx, dy, dz));
}

osg::Matrixd directionFrame(const osg::Vec3d& d)
{
  const osg::Vec3d down(0, -1, 0);
  osg::Vec3d first = down ^ d;
  // A d along Y, or a zero d, leaves this row zero.
  if (first.length() > 0)
    first.normalize();
  osg::Vec3d third = d;
  if (third.length() > 0)
    third.normalize();
  const osg::Matrixf frame(first.x(), first.y(), first.z(), 0, down.x(), down.y(), down.z(), 0,
                           third.x(), third.y(), third.z(), 0, 0, 0, 0, 1);
  return osg::Matrixd(frame);
}

} // namespace geometry
