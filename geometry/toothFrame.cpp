#include "geometry/toothFrame.h"

#include "geometry/descriptionPoint.h"

#include <osg/MatrixTransform>
#include <osg/Matrixf>

namespace geometry {
namespace {

osg::Vec3d normalisedOrZero(osg::Vec3d v)
{
  const double length = v.length();
  return length > 0 ? v / length : v;
}

} // namespace

osg::Matrixd toothFrame(const osg::Node* tooth)
{
  const osg::Vec3d x = descriptionPoint(tooth, 1) - descriptionPoint(tooth, 0);
  const osg::Vec3d d = descriptionPoint(tooth, 3) - descriptionPoint(tooth, 2);
  // Both cross products use the unnormalised X, as the stored frames were made that way.
  const osg::Vec3d z = d ^ x;
  const osg::Vec3d y = z ^ x;
  const osg::Vec3d nx = normalisedOrZero(x);
  const osg::Vec3d ny = normalisedOrZero(y);
  const osg::Vec3d nz = normalisedOrZero(z);
  // Assembled in single precision so stored and recomputed frames agree to the last bit.
  const osg::Matrixf frame(nx.x(), nx.y(), nx.z(), 0, ny.x(), ny.y(), ny.z(), 0, nz.x(), nz.y(),
                           nz.z(), 0, 0, 0, 0, 1);
  return osg::Matrixd(frame);
}

osg::Matrixd turnedToothFrame(const osg::MatrixTransform& tooth)
{
  return toothFrame(&tooth) * osg::Matrixd::rotate(tooth.getMatrix().getRotate());
}

} // namespace geometry
