/*
 * Sends synthetic button presses to a PickTriangle handler over a small scene seen from above and
 * checks what it chose. A click turns a world position into an event and hands it straight to the
 * handler, bypassing the viewer's event queue. Results are read from the handler's accessors, the
 * teeth's material colours and the extra children under the root. Each test gets a new scene, but
 * the userPickPoint setting lives outside the fixture and has to be reset.
 */
#include "scene/PickTriangle.h"

#include "platform/appSettings.h"
#include "sceneTestViews.h"

#include <gtest/gtest.h>

#include <osg/Shape>
#include <osg/ShapeDrawable>

#include <QSettings>
#include <QSignalSpy>

namespace {

using scenetest::boxNode;
using scenetest::eventAt;
using scenetest::materialColour;

const osg::Vec4 chosenTooth(1.0f, 0.7f, 0.4f, 1.0f);
const osg::Vec4 normalTooth(0.94f, 0.91f, 0.82f, 1.0f);

class PickTriangleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The first test ends with "false" stored, which would leave later tests without a sphere or a
    // picked point.
    platform::appSettings()->remove("userPickPoint");
    m_root = new osg::Group;
    m_first = boxNode("teeth_UR1", osg::Vec3d(-10, 0, 0));
    m_second = boxNode("teeth_UL1", osg::Vec3d(10, 0, 0));
    m_attachment = boxNode("teeth_UL1_attach1", osg::Vec3d(10, 0, 2.5), 1.0, false);
    m_second->addChild(m_attachment.get());
    m_root->addChild(m_first.get());
    m_root->addChild(m_second.get());
    m_view = scenetest::makeTopView(m_root.get());
    m_pick = new PickTriangle;
  }

  void click(const osg::Vec3d& at)
  {
    // The handler must return false even when it chooses a tooth, which leaves the press to other
    // handlers.
    EXPECT_FALSE(m_pick->handle(*eventAt(*m_view, at, osgGA::GUIEventAdapter::PUSH), *m_view));
  }

  // The point spheres under the root (everything but the two teeth).
  unsigned int sphereCount() const { return m_root->getNumChildren() - 2; }

  osg::ref_ptr<osg::Group> m_root;
  osg::ref_ptr<osg::MatrixTransform> m_first, m_second, m_attachment;
  osg::ref_ptr<osgViewer::Viewer> m_view;
  osg::ref_ptr<PickTriangle> m_pick;
};

TEST_F(PickTriangleTest, ChoosesTheToothAndMarksTheSurfacePointUnlessTheSettingSaysNo)
{
  const struct
  {
    const char* setting; // null: absent
    bool point;
  } cases[] = {
    { nullptr, true }, { "1", true }, { "", true }, { "0", false }, { "false", false }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(absent)");
    if (c.setting)
      platform::appSettings()->setValue("userPickPoint", c.setting);
    else
      platform::appSettings()->remove("userPickPoint");
    // Takes away the previous case's sphere so the count starts from zero, and runs before the spy
    // exists so that it cannot add to the signal count.
    m_pick->clearPick();
    QSignalSpy editable(m_pick.get(), &PickTriangle::setAttachEditable);

    click(osg::Vec3d(-9, 1, 2));
    EXPECT_EQ(m_pick->pickedTooth(), m_first.get());
    EXPECT_EQ(materialColour(*m_first), chosenTooth);
    ASSERT_EQ(editable.count(), 1);
    EXPECT_TRUE(editable.first().at(0).toBool());
    EXPECT_EQ(m_pick->hasPickedPoint(), c.point);
    EXPECT_EQ(sphereCount(), c.point ? 1u : 0u);
    if (c.point) {
      EXPECT_NEAR((m_pick->pickedPoint() - osg::Vec3d(-9, 1, 2)).length(), 0.0, 1e-3);
      // The teeth are children 0 and 1, so a sphere added to the root is child 2.
      const auto* sphere = dynamic_cast<osg::Geode*>(m_root->getChild(2));
      ASSERT_NE(sphere, nullptr);
      const osg::BoundingBox box = sphere->getBoundingBox();
      EXPECT_NEAR(box.xMax() - box.xMin(), 0.5, 0.01) << "radius 0.25";
      EXPECT_NEAR((osg::Vec3d(box.center()) - osg::Vec3d(-9, 1, 2)).length(), 0.0, 1e-3);
    } else {
      // Without a point the accessor returns the origin, so hasPickedPoint is what tells the two
      // apart.
      EXPECT_EQ(m_pick->pickedPoint(), osg::Vec3d(0, 0, 0));
    }
  }
}

TEST_F(PickTriangleTest, ASecondToothTakesOverColourAndSphere)
{
  click(osg::Vec3d(-9, 1, 2));
  click(osg::Vec3d(11, -1, 2));
  EXPECT_EQ(m_pick->pickedTooth(), m_second.get());
  EXPECT_EQ(materialColour(*m_first), normalTooth);
  EXPECT_EQ(materialColour(*m_second), chosenTooth);
  ASSERT_EQ(sphereCount(), 1u);
  EXPECT_NEAR((m_pick->pickedPoint() - osg::Vec3d(11, -1, 2)).length(), 0.0, 1e-3);

  m_pick->clearPick();
  EXPECT_EQ(m_pick->pickedTooth(), nullptr);
  EXPECT_EQ(sphereCount(), 0u);
  EXPECT_EQ(materialColour(*m_second), normalTooth);
}

TEST_F(PickTriangleTest, AttachmentsGumMissesAndDraggerHandlesChooseNothing)
{
  QSignalSpy editable(m_pick.get(), &PickTriangle::setAttachEditable);
  // The attachment's top at z = 3 covers the tooth's top at z = 2; although it is a child of that
  // tooth, the click must not choose the parent.
  click(osg::Vec3d(10, 0, 3));
  click(osg::Vec3d(40, 40, 0));
  auto gum = boxNode("gumsurface_UL1", osg::Vec3d(0, -10, 0), 4.0, false);
  m_root->addChild(gum.get());
  click(osg::Vec3d(0, -10, 2));
  m_root->removeChild(gum.get());

  // A handle in the dragger camera (the view's first slave) over the first tooth.
  auto draggerCamera = osg::ref_ptr<osg::Camera>(new osg::Camera);
  // With the main camera's viewport, projection and view copied, a world point falls on the same
  // pixel in both cameras.
  draggerCamera->setViewport(0, 0, scenetest::viewWidth, scenetest::viewHeight);
  draggerCamera->setProjectionMatrix(m_view->getCamera()->getProjectionMatrix());
  draggerCamera->setViewMatrix(m_view->getCamera()->getViewMatrix());
  draggerCamera->addChild(boxNode("_mMoveDragger", osg::Vec3d(-10, 0, 5), 2.0, false).get());
  // Passing false keeps the slave on its own child instead of the main scene.
  m_view->addSlave(draggerCamera.get(), false);
  click(osg::Vec3d(-10, 0, 2));

  EXPECT_EQ(editable.count(), 0);
  EXPECT_EQ(m_pick->pickedTooth(), nullptr);

  // Chosen from the tree: no point, no signal.
  m_pick->selectTooth(m_first.get());
  EXPECT_EQ(m_pick->pickedTooth(), m_first.get());
  EXPECT_FALSE(m_pick->hasPickedPoint());
  EXPECT_EQ(editable.count(), 0);
}

} // namespace
