/*
 * Remaps the trackball's buttons, bounds its zoom and sets fixed rotations. The middle and right
 * handlers pass their drags to the virtual panCamera and orbitCamera, so a subclass can change a
 * gesture without touching the button mapping.
 */
#include "scene/SceneManipulator.h"

#include <osg/Math>

namespace {
constexpr float nearestZoomFactor = 0.5f;
constexpr float farthestZoomFactor = 20.0f;
} // namespace

SceneManipulator::SceneManipulator(int flags)
  : osgGA::TrackballManipulator(flags)
{}

void SceneManipulator::setView(int view)
{
  // Angles in single precision about Z (a), X (b) and Y (c).
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  const float pi = static_cast<float>(osg::PI);
  switch (view) {
    case 0:
      c = 3.0f * pi / 2.0f;
      break;
    case 1:
      c = pi / 2.0f;
      break;
    case 2:
      break;
    case 3:
      c = pi;
      break;
    case 4:
      b = pi / 2.0f;
      break;
    case 5:
      b = pi / 2.0f;
      a = pi;
      break;
    default:
      return;
  }
  osg::Quat rotation;
  // The X turn applies first, then Y, then Z. In view 5 the eye starts on the centre's +Z side,
  // goes to -Y by the quarter turn and to +Y by the half turn.
  rotation.makeRotate(b, osg::X_AXIS, c, osg::Y_AXIS, a, osg::Z_AXIS);
  setRotation(rotation);
}

void SceneManipulator::zoomModel(const float dy, bool pushForwardIfNeeded)
{
  const float proposed = static_cast<float>(_distance) * (1.0f + dy);
  bool relative = false;
  double minimum = getMinimumDistance(&relative);
  if (relative)
    minimum *= _modelSize;
  if (proposed > minimum) {
    // A step out of range is dropped, not clamped: with reference 60 the range is 30 to 1200, so
    // dy 0.1 takes 100 to 110 but leaves 1150 where it is.
    if (proposed >= nearestZoomFactor * m_referenceDistance &&
        proposed <= farthestZoomFactor * m_referenceDistance)
      _distance = proposed;
    return;
  }
  // At or below the minimum the library takes over: it pushes the centre forward, or holds the
  // minimum distance if pushing is not wanted.
  osgGA::TrackballManipulator::zoomModel(dy, pushForwardIfNeeded);
}

bool SceneManipulator::performMovementLeftMouseButton(const double, const double, const double)
{
  return false;
}

bool SceneManipulator::performMovementMiddleMouseButton(const double eventTimeDelta,
                                                        const double dx, const double dy)
{
  return panCamera(eventTimeDelta, dx, dy);
}

bool SceneManipulator::performMovementRightMouseButton(const double eventTimeDelta, const double dx,
                                                       const double dy)
{
  return orbitCamera(eventTimeDelta, dx, dy);
}

bool SceneManipulator::orbitCamera(const double eventTimeDelta, const double dx, const double dy)
{
  return osgGA::TrackballManipulator::performMovementLeftMouseButton(eventTimeDelta, dx, dy);
}

bool SceneManipulator::panCamera(const double eventTimeDelta, const double dx, const double dy)
{
  return osgGA::TrackballManipulator::performMovementMiddleMouseButton(eventTimeDelta, dx, dy);
}
