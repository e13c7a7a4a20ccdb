/*
 * Checks how QtOSGScene translates Qt input into scene events, and a few of its starting states.
 * Qt events are delivered synchronously with sendEvent, and the translated events are then taken
 * from the event queue of the camera's graphics window. The input tests drain that queue once
 * after building the scene, so that what they read next comes from their own input.
 */
#include "scene/QtOSGScene.h"
#include "scene/SceneViewer.h"

#include <gtest/gtest.h>

#include <osgViewer/GraphicsWindow>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <vector>

// The view is never shown here: everything below works before (and without) OpenGL.
namespace {

// Empties the queue and returns the events gathered since the last call, in order. Resize events
// are left out because they do not come from the input under test. The ref_ptr results keep the
// events alive after the local list is gone.
std::vector<osg::ref_ptr<osgGA::GUIEventAdapter>> takeSceneEvents(QtOSGScene& scene)
{
  // Relies on the camera having a graphics window as its context even before the widget is shown.
  auto* window =
    dynamic_cast<osgViewer::GraphicsWindow*>(scene.viewer()->getCamera()->getGraphicsContext());
  osgGA::EventQueue::Events events;
  window->getEventQueue()->takeEvents(events);
  std::vector<osg::ref_ptr<osgGA::GUIEventAdapter>> result;
  for (const auto& event : events) {
    if (auto* adapter = event->asGUIEventAdapter();
        adapter && adapter->getEventType() != osgGA::GUIEventAdapter::RESIZE)
      result.push_back(adapter);
  }
  return result;
}

} // namespace

TEST(QtOSGSceneInputTest, MouseButtonsMapToSceneButtons)
{
  // A button without a scene counterpart still produces a push, with 0 as its button.
  const struct
  {
    Qt::MouseButton button;
    int sceneButton; // the library's mask bit for buttons 1, 2 and 3; nothing for button 0
  } cases[] = {
    { Qt::LeftButton, osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON },
    { Qt::MiddleButton, osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON },
    { Qt::RightButton, osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON },
    { Qt::BackButton, 0 },
  };
  QtOSGScene scene;
  takeSceneEvents(scene);
  for (const auto& c : cases) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10.4, 20.6), c.button, c.button,
                      Qt::NoModifier);
    QApplication::sendEvent(&scene, &press);
    const auto events = takeSceneEvents(scene);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->getEventType(), osgGA::GUIEventAdapter::PUSH);
    EXPECT_EQ(events[0]->getButton(), c.sceneButton) << c.button;
    // Positions are rounded, not truncated: 10.4 becomes 10 and 20.6 becomes 21. The y value is
    // not flipped here.
    EXPECT_FLOAT_EQ(events[0]->getX(), 10.0f);
    EXPECT_FLOAT_EQ(events[0]->getY(), 21.0f);
  }
}

TEST(QtOSGSceneInputTest, WheelWithoutDeltaScrollsDown)
{
  QtOSGScene scene;
  takeSceneEvents(scene);
  const struct
  {
    int delta;
    osgGA::GUIEventAdapter::ScrollingMotion motion;
  } cases[] = { { 120, osgGA::GUIEventAdapter::SCROLL_UP },
                { -120, osgGA::GUIEventAdapter::SCROLL_DOWN },
                { 0, osgGA::GUIEventAdapter::SCROLL_DOWN } };
  // Just a positive delta scrolls up, so zero falls in with the negative case.
  for (const auto& c : cases) {
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&scene, &wheel);
    const auto events = takeSceneEvents(scene);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->getScrollingMotion(), c.motion) << c.delta;
  }
}

TEST(QtOSGSceneInputTest, OnlyEscapeReachesTheScene)
{
  QtOSGScene scene;
  takeSceneEvents(scene);
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(&scene, &space);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&scene, &release);
  // One check covers both events: another key's press and the release of Escape itself must leave
  // nothing queued.
  EXPECT_TRUE(takeSceneEvents(scene).empty());

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&scene, &escape);
  const auto events = takeSceneEvents(scene);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->getKey(), osgGA::GUIEventAdapter::KEY_Escape);
}

TEST(QtOSGSceneInputTest, ModifiedOnlyCountsWithAModelUnderTheRoot)
{
  QtOSGScene scene;
  // The scene is empty, so the flag must be dropped rather than remembered.
  scene.setModified(true);
  EXPECT_FALSE(scene.isModified());
  EXPECT_FALSE(scene.hasModel("DESIGNMODEL"));
  EXPECT_EQ(scene.designMode(), GeneralDesignMode);
}

TEST(QtOSGSceneInputTest, UnknownMouseModeKeepsTheCursor)
{
  QtOSGScene scene;
  scene.setMouseMode(OrbitMouseMode);
  const QPixmap orbit = scene.cursor().pixmap();
  // The value 3 stands for a mode the scene does not know. An equal cache key shows that the
  // cursor's pixmap was left in place.
  scene.setMouseMode(static_cast<MouseMode>(3));
  EXPECT_EQ(scene.cursor().pixmap().cacheKey(), orbit.cacheKey());
  EXPECT_EQ(scene.cursor().hotSpot(), QPoint(0, 0));
  scene.setMouseMode(SelectMouseMode);
  // A known mode does change the key, which proves that the comparison above can detect a change.
  EXPECT_NE(scene.cursor().pixmap().cacheKey(), orbit.cacheKey());
}
