/*
 * Derives a cutting plane from a tooth's frame, its bounds and one of its description points: one
 * point fixes where the plane lies, the turned X axis fixes how it faces.
 */
#include "geometry/gum/capCutPlane.h"

#include "geometry/descriptionPoint.h"
#include "geometry/toothFrame.h"

#include <osg/MatrixTransform>
#include <osg/Quat>

namespace {

constexpr unsigned int capPointEntry = 15;

osg::Vec3d flattenedUnit(double x, double z)
{
  osg::Vec3d v(x, 0.0, z);
  if (v.length() > 0.0)
    v.normalize();
  return v;
}

} // namespace

namespace geometry {

osg::Vec4f capCutPlane(const osg::MatrixTransform* tooth, double angleDeg, double baseY)
{
  if (!tooth || tooth->getNumChildren() == 0)
    return {};
  // The child's bound is in the tooth's own coordinates, so the tooth matrix moves its centre into
  // those of the parent.
  const osg::Vec3f centre = tooth->getChild(0)->getBound().center() * tooth->getMatrix();
  const osg::Vec3d capPoint = descriptionPoint(tooth, capPointEntry);
  const osg::Vec3d anchor((centre.x() + capPoint.x()) / 2.0, (capPoint.y() + baseY) / 2.0,
                          (centre.z() + capPoint.z()) / 2.0);

  const osg::Matrixd frame = toothFrame(tooth);
  // OSG multiplies row vectors, so matrix row 2 is the frame's Z axis and row 0 its X axis.
  const osg::Vec3d axis = flattenedUnit(frame(2, 0), frame(2, 2));
  const osg::Vec3d across(frame(0, 0), 0.0, frame(0, 2));
  // With X (1, 0, 0), Z (0, 0, 1) and 45 degrees the normal becomes about (0.71, 0.71, 0).
  osg::Vec3d normal =
    axis.length() > 0.0 ? osg::Quat(osg::DegreesToRadians(angleDeg), axis) * across : across;
  if (normal.length() > 0.0)
    normal.normalize();
  // Setting d to minus normal · anchor makes the plane equation zero at the anchor.
  return osg::Vec4f(normal.x(), normal.y(), normal.z(), -(normal * anchor));
}

} // namespace geometry
