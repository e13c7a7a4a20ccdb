/*
 * Finds points of the draggers on screen and plays mouse input at them, so that tests can drive
 * the scene widget as a user would. World points are projected through the viewer's camera to
 * widget pixels, and pick rays through the dragger camera confirm what lies under a pixel. The
 * positions found this way feed the click and drag helpers, which send Qt events straight to the
 * widget and draw a frame after each. The camera and viewport must therefore be set up before a
 * position is asked for.
 */
#include "screenPoints.h"

#include "scene/BaseDragger.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneViewer.h"

#include <osgManipulator/Dragger>
#include <osgManipulator/Translate2DDragger>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// `button` is the button that changed and `buttons` those still held after the event, so a release
// passes Qt::NoButton for the latter.
void sendMouse(QtOSGScene& scene, QEvent::Type type, const QPointF& at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
  QMouseEvent event(type, at, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&scene, &event);
  scene.grabFramebuffer();
}

// Whether a pick ray through the widget position meets a node of the dragger camera's scene for
// which `wanted` holds.
template<class Wanted>
bool draggerNodeAt(QtOSGScene& scene, const QPointF& at, Wanted wanted)
{
  // Widget pixels become device pixels counted from the bottom. With a ratio of 2 and a viewport
  // 600 high, (100, 50) becomes (200, 500).
  const double ratio = scene.devicePixelRatioF();
  const double viewportHeight = scene.viewer()->getCamera()->getViewport()->height();
  auto intersector =
    osg::ref_ptr<osgUtil::LineSegmentIntersector>(new osgUtil::LineSegmentIntersector(
      osgUtil::Intersector::WINDOW, at.x() * ratio, viewportHeight - at.y() * ratio));
  osgUtil::IntersectionVisitor visitor(intersector.get());
  scene.draggerCamera()->accept(visitor);
  if (!intersector->containsIntersections())
    return false;
  // Only the nearest hit counts, so a part hidden behind another is not found. The path runs from
  // the root to the hit leaf, which lets `wanted` match a parent dragger.
  const osg::NodePath& path = intersector->getFirstIntersection().nodePath;
  return std::any_of(path.begin(), path.end(), wanted);
}

} // namespace

QPointF widgetPointOf(const QtOSGScene& scene, const osg::Vec3d& world)
{
  const osg::Camera* camera = scene.viewer()->getCamera();
  const osg::Vec3d window = world * camera->getViewMatrix() * camera->getProjectionMatrix() *
                            camera->getViewport()->computeWindowMatrix();
  const double ratio = scene.devicePixelRatioF();
  // The reverse of the mapping in draggerNodeAt: (200, 500) goes back to (100, 50).
  return QPointF(window.x() / ratio, (camera->getViewport()->height() - window.y()) / ratio);
}

std::pair<QPointF, QPointF> moveDraggerXArrow(QtOSGScene& scene, int nearPx, int farPx)
{
  osgManipulator::Dragger* dragger = scene.moveDragger();
  const osg::Vec3d origin = dragger->getMatrix().getTrans();
  const osg::Vec3d axis = dragger->getMatrix().getRotate() * osg::X_AXIS;
  const QPointF from = widgetPointOf(scene, origin);
  QPointF direction = widgetPointOf(scene, origin + axis) - from;
  // Scaled to unit length so that callers can multiply by pixels. The axis must have some length
  // on screen, so the view may not look straight along it.
  direction /= std::hypot(direction.x(), direction.y());
  const osg::Node* arrow = scene.moveDragger()->getDragger(0);
  for (int t = nearPx; t <= farPx; ++t) {
    const QPointF at = from + direction * t;
    if (draggerNodeAt(scene, at, [arrow](const osg::Node* node) { return node == arrow; }))
      return { at, direction };
  }
  // ADD_FAILURE does not end the test, so a usable pair is still returned.
  ADD_FAILURE() << "no X arrow on screen";
  return { from, direction };
}

QPointF planeDraggerSquare(QtOSGScene& scene, int radiusPx)
{
  const QPointF origin = widgetPointOf(scene, scene.planeDragger()->getMatrix().getTrans());
  const auto isSquare = [](osg::Node* node) {
    return dynamic_cast<osgManipulator::Translate2DDragger*>(node) != nullptr;
  };
  // The middle of the square, well away from its edges and the arrows around it.
  QPointF sum;
  int hits = 0;
  for (int dx = -radiusPx; dx <= radiusPx; ++dx) {
    for (int dy = -radiusPx; dy <= radiusPx; ++dy) {
      const QPointF at = origin + QPointF(dx, dy);
      if (draggerNodeAt(scene, at, isSquare)) {
        sum += at;
        ++hits;
      }
    }
  }
  if (hits == 0) {
    ADD_FAILURE() << "no plane dragger square on screen";
    return origin;
  }
  // The mean of the pixels that hit. A radius of 20 tries 41 * 41 = 1681 rays.
  return sum / hits;
}

void clickInView(QtOSGScene& scene, const QPointF& at)
{
  sendMouse(scene, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(scene, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void dragMoveDraggerX(QtOSGScene& scene, double pixels, int steps)
{
  constexpr int nearPx = 20;
  constexpr int farPx = 200;
  const auto [from, direction] = moveDraggerXArrow(scene, nearPx, farPx);
  dragInView(scene, from, direction * pixels, steps);
}

void dragInView(QtOSGScene& scene, const QPointF& from, const QPointF& by, int steps)
{
  sendMouse(scene, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // A `by` of (30, 0) in 3 steps moves to 10, 20 and 30, so the release comes where the last move
  // ended.
  for (int i = 1; i <= steps; ++i)
    sendMouse(scene, QEvent::MouseMove, from + by * i / steps, Qt::NoButton, Qt::LeftButton);
  sendMouse(scene, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
}
