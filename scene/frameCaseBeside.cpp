#include "scene/frameCaseBeside.h"

#include "scene/DesignModelPort.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"

#include <osg/ComputeBoundsVisitor>

#include <algorithm>
#include <cmath>

void frameCaseBeside(QtOSGScene& view, int left)
{
  osg::Group* model = view.designPort()->modelNode();
  const int width = view.width();
  const int height = view.height();
  double fovy = 0.0, aspect = 0.0, zNear = 0.0, zFar = 0.0;
  if (!model || left < 0 || left >= width || height <= 0 ||
      !view.viewer()->getCamera()->getProjectionMatrixAsPerspective(fovy, aspect, zNear, zFar))
    return;
  // Hidden teeth and the other jaw, when one jaw is shown, take no room.
  osg::ComputeBoundsVisitor bounds;
  model->accept(bounds);
  const osg::BoundingBox& box = bounds.getBoundingBox();
  if (!box.valid())
    return;

  SceneManipulator* camera = view.manipulator();
  const osg::Matrixd turn(camera->getRotation());
  const osg::Vec3d right = osg::Vec3d(1.0, 0.0, 0.0) * turn;
  const osg::Vec3d up = osg::Vec3d(0.0, 1.0, 0.0) * turn;
  const osg::Vec3d back = osg::Vec3d(0.0, 0.0, 1.0) * turn;
  const osg::Vec3d centre = camera->getCenter();
  // The box in the camera's axes, about the present centre.
  osg::BoundingBox seen;
  for (unsigned int i = 0; i < 8; ++i) {
    const osg::Vec3d p = osg::Vec3d(box.corner(i)) - centre;
    seen.expandBy(p * right, p * up, p * back);
  }
  const osg::Vec3d middle = seen.center();

  // Tangent of the angle one pixel spans; the free part's half extents and its middle's offset.
  const double perPixel = std::tan(osg::DegreesToRadians(fovy) / 2.0) / (height / 2.0);
  const double halfWidth = (width - left) / 2.0 * perPixel;
  const double halfHeight = height / 2.0 * perPixel;
  const double offset = left / 2.0 * perPixel;
  const double margin = 1.1;
  double distance = camera->getDistance();
  for (unsigned int i = 0; i < 8; ++i) {
    const osg::Vec3d c = seen.corner(i);
    distance = std::max({ distance, c.z() + margin * std::abs(c.x() - middle.x()) / halfWidth,
                          c.z() + margin * std::abs(c.y() - middle.y()) / halfHeight });
  }
  // The look-at point moves in the plane across the view so that the middle of the case shows in
  // the middle of the free part.
  const double across = middle.x() - offset * (distance - middle.z());
  camera->setCenter(centre + right * across + up * middle.y());
  camera->setDistance(distance);
  view.update();
}
