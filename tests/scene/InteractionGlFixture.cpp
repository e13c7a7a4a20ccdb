/*
 * Brings up a real view with a few synthetic teeth and drives it with mouse events. SetUp shows
 * the widget, fills the scene, aims the camera and connects picks to the draggers. The helpers
 * then send one event straight to the widget and draw a frame, with positions that tests can
 * derive from world points.
 */
#include "InteractionGlFixture.h"

#include "screenPoints.h"

#include "scene/DraggerManager.h"
#include "scene/PickNode.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"
#include "tools/dentition/buildDentition.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

void InteractionGlFixture::SetUp()
{
  m_scene.resize(viewWidth, viewHeight);
  m_scene.show();
  // Nothing can be drawn before the window is exposed; a failure here ends SetUp and the test body
  // is skipped.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_scene));

  m_root = new osg::Group;
  const dentition::Dentition teeth = dentition::buildDentition();
  for (const auto& tooth : teeth.teeth) {
    const std::string& name = tooth->getName();
    if (name == "teeth_UR1" || name == "teeth_UL1" || name == "teeth_UR2")
      m_root->addChild(tooth.get());
    if (name == "teeth_UR1")
      m_tooth = tooth;
  }
  ASSERT_TRUE(m_tooth.valid());
  m_scene.viewer()->setSceneData(m_root.get());

  // The dentition's incisors face +Z with +Y up.
  const osg::Vec3d centre = m_tooth->getBound().center();
  SceneManipulator* manipulator = m_scene.manipulator();
  // With the automatic computation on, home() would replace the position set below by one derived
  // from the scene's bounds.
  manipulator->setAutoComputeHomePosition(false);
  manipulator->setHomePosition(centre + osg::Vec3d(0, 0, 40), centre, osg::Y_AXIS);
  m_scene.viewer()->home();

  // What the main window does with a pick: the draggers act on the selection.
  QObject::connect(m_scene.pickNode(), &PickNode::pickObject, [this](MatrixTransformList* list) {
    m_scene.draggerManager()->setTargets(*list);
  });
  frame();
}

QPointF InteractionGlFixture::toWidget(const osg::Vec3d& world) const
{
  return widgetPointOf(m_scene, world);
}

void InteractionGlFixture::frame()
{
  // Grabbing renders at once instead of waiting for a paint event; the image itself is not needed.
  m_scene.grabFramebuffer();
}

void InteractionGlFixture::press(const QPointF& at)
{
  QMouseEvent event(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m_scene, &event);
  frame();
}

void InteractionGlFixture::moveTo(const QPointF& at, bool leftHeld)
{
  // A move has no causing button, so the held buttons alone tell a drag from a hover.
  QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton,
                    leftHeld ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(),
                    Qt::NoModifier);
  QApplication::sendEvent(&m_scene, &event);
  frame();
}

void InteractionGlFixture::release(const QPointF& at)
{
  QMouseEvent event(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&m_scene, &event);
  frame();
}

void InteractionGlFixture::click(const QPointF& at)
{
  press(at);
  release(at);
}
