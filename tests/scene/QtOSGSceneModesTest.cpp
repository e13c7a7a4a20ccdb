/*
 * Walks a QtOSGScene through its design, measuring, animation, jaw display and comparison modes,
 * with test ports in place of the real models. The scene calls the ports, and the tests look at
 * the result from outside: event handlers counted by name, tip texts, display requests, node masks
 * and the port's recorded calls. The modes overlap, so many checks depend on what was entered
 * before; the order of calls within a test matters.
 */
#include "TestScene.h"
#include "sceneTestViews.h"

#include "scene/DraggerManager.h"
#include "scene/PickNode.h"
#include "scene/SceneViewer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using scenetest::boxNode;

class QtOSGSceneModesTest : public ::testing::Test
{
protected:
  // The ports are plugged in before any mode is entered, since mode changes consult them.
  void SetUp() override
  {
    m_scene.setDesignModelPort(&m_port);
    m_scene.setAnimationModelPort(&m_animation);
    QObject::connect(&m_scene, &QtOSGScene::changeDisplayMode,
                     [this](DisPlayMode mode) { m_displayRequests.push_back(mode); });
  }

  // Counts instead of testing for presence, so a handler installed twice shows up as 2.
  int handlerCount(const std::string& name) const
  {
    const auto& handlers = m_scene.viewer()->getEventHandlers();
    return static_cast<int>(std::count_if(handlers.begin(), handlers.end(),
                                          [&name](const auto& h) { return h->getName() == name; }));
  }

  // Gives a null string when no tip was shown, so a comparison fails cleanly instead of reading
  // from an empty list.
  QString lastTip() const
  {
    const QStringList tips = m_scene.tipTexts();
    return tips.isEmpty() ? QString() : tips.last();
  }

  // Both ports are declared before the scene and so are destroyed after it, which keeps the
  // pointers it was given valid for its whole life.
  scenetest::RecordingDesignPort m_port;
  scenetest::EmptyAnimationPort m_animation;
  scenetest::TestScene m_scene;
  std::vector<DisPlayMode> m_displayRequests;
};

TEST_F(QtOSGSceneModesTest, DesignModesSwitchPickersViewAndTips)
{
  // The rows run in order on one scene, so each expectation depends on the row before. Entering
  // the current mode again gives no tip. Entering the curve mode asks for the upper jaw and
  // leaving it asks for both, while moving from attachment to general asks for nothing.
  const struct
  {
    void (QtOSGScene::*enter)();
    DesignMode mode;
    const char* tip; // null: none
    int display;     // -1: no request
    int triangleHandlers;
  } steps[] = {
    { &QtOSGScene::enterGeneralMode, GeneralDesignMode, nullptr, -1, 0 },
    { &QtOSGScene::enterAttachmentMode, AttachmentDesignMode, "进入附件编辑模式", -1, 1 },
    { &QtOSGScene::enterAttachmentMode, AttachmentDesignMode, nullptr, -1, 1 },
    { &QtOSGScene::enterCurveMode, CurveDesignMode, "进入牙弓曲线设计模式", UpperJawOnly, 0 },
    { &QtOSGScene::enterGeneralMode, GeneralDesignMode, "进入常规设计模式", BothJaws, 0 },
    { &QtOSGScene::enterCurveMode, CurveDesignMode, "进入牙弓曲线设计模式", UpperJawOnly, 0 },
    { &QtOSGScene::enterAttachmentMode, AttachmentDesignMode, "进入附件编辑模式", BothJaws, 1 },
    { &QtOSGScene::enterGeneralMode, GeneralDesignMode, "进入常规设计模式", -1, 0 },
  };
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(step++);
    // Tips pile up over the steps, so a silent step is recognised by an unchanged count; the last
    // tip would still be the previous step's.
    const int tipsBefore = m_scene.tipTexts().size();
    m_displayRequests.clear();
    (m_scene.*s.enter)();
    EXPECT_EQ(m_scene.designMode(), s.mode);
    EXPECT_EQ(m_scene.pickNode()->pickMode(), s.mode);
    EXPECT_EQ(handlerCount("PICKTRI"), s.triangleHandlers);
    EXPECT_EQ(handlerCount("PICKNODE"), 1);
    if (s.tip) {
      EXPECT_EQ(lastTip(), QString::fromUtf8(s.tip));
    } else {
      EXPECT_EQ(m_scene.tipTexts().size(), tipsBefore);
    }
    if (s.display < 0)
      EXPECT_TRUE(m_displayRequests.empty());
    else
      EXPECT_EQ(m_displayRequests, std::vector<DisPlayMode>{ DisPlayMode(s.display) });
  }
}

TEST_F(QtOSGSceneModesTest, ARefusedCurveChangeKeepsTheMode)
{
  m_scene.enterCurveMode();
  // The curve mode is entered while the port still agrees. After that, entering it again and
  // leaving it for either other mode must both fail without a tip.
  m_port.curvesBuildable = false;
  m_port.curvesRemovable = false;
  const int tips = m_scene.tipTexts().size();
  m_scene.enterCurveMode();
  m_scene.enterAttachmentMode();
  m_scene.enterGeneralMode();
  EXPECT_EQ(m_scene.designMode(), CurveDesignMode);
  EXPECT_EQ(m_scene.tipTexts().size(), tips);
  EXPECT_EQ(handlerCount("PICKTRI"), 0);
}

// A measuring click picks a point, never the tooth or attachment under it.
TEST_F(QtOSGSceneModesTest, MeasuringAndTheAnimationKeepThePickersOut)
{
  // Attachment mode is the one that installs both pickers, so their removal and return can both be
  // seen.
  m_scene.enterAttachmentMode();
  m_scene.enterMeasureMode();
  EXPECT_EQ(handlerCount("MEASURE"), 1);
  EXPECT_EQ(handlerCount("PICKTRI"), 0);
  EXPECT_EQ(handlerCount("PICKNODE"), 0);
  EXPECT_EQ(lastTip(), QStringLiteral("进入测量模式"));
  m_scene.clearMeasurement();
  EXPECT_EQ(handlerCount("MEASURE"), 0);
  EXPECT_EQ(handlerCount("PICKTRI"), 1);
  EXPECT_EQ(handlerCount("PICKNODE"), 1);
  EXPECT_EQ(lastTip(), QStringLiteral("测量结果已清除"));

  // Nothing designed yet: refused, the scene untouched.
  EXPECT_FALSE(m_scene.createAnimation());
  ASSERT_EQ(m_scene.messages.size(), 1u);
  EXPECT_EQ(m_scene.messages[0].text, QStringLiteral("未进行虚拟设计"));
  EXPECT_EQ(handlerCount("PICKNODE"), 1);
  EXPECT_FALSE(m_scene.hasModel("ANIMATIONMODEL"));

  auto moved = boxNode("teeth_UR1", osg::Vec3d());
  moved->setMatrix(osg::Matrixd::translate(1, 0, 0));
  // One tooth is shifted by 1 along x and the other stays as built, which gives the port a design
  // to animate.
  m_port.teethList = { boxNode("teeth_UL1", osg::Vec3d()), moved };
  ASSERT_TRUE(m_scene.createAnimation());
  EXPECT_EQ(handlerCount("PICKNODE"), 0);
  EXPECT_EQ(handlerCount("PICKTRI"), 0);
  EXPECT_TRUE(m_scene.hasModel("ANIMATIONMODEL"));
  EXPECT_FALSE(m_scene.hasModel("DESIGNMODEL"));

  // Measuring over the animation and on after it.
  m_scene.enterMeasureMode();
  // Measuring and the animation each keep the pickers out. Ending the animation must not bring
  // them back while measuring goes on; they return when the second of the two ends.
  m_scene.clearAnimation();
  EXPECT_EQ(handlerCount("PICKNODE"), 0);
  EXPECT_EQ(handlerCount("PICKTRI"), 0);
  m_scene.clearMeasurement();
  EXPECT_EQ(handlerCount("PICKNODE"), 1);
  EXPECT_EQ(handlerCount("PICKTRI"), 1);
  EXPECT_FALSE(m_scene.hasModel("ANIMATIONMODEL"));
  // The port's group must be attached again by now for getParent(0) to be valid. The design model
  // is expected as the root's last child.
  const osg::Group* root = m_port.group->getParent(0);
  EXPECT_EQ(root->getChild(root->getNumChildren() - 1)->getName(), "DESIGNMODEL");
}

TEST_F(QtOSGSceneModesTest, ShowingOneJawHidesADraggerOnTheOtherOnly)
{
  const struct
  {
    const char* tooth;
    void (QtOSGScene::*show)();
    bool keeps;
  } cases[] = {
    { "teeth_UR1", &QtOSGScene::showLowerJaw, false },
    { "teeth_LR1", &QtOSGScene::showLowerJaw, true },
    { "teeth_LL2", &QtOSGScene::showUpperJaw, false },
    { "teeth_UL2", &QtOSGScene::showUpperJaw, true },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tooth);
    auto tooth = boxNode(c.tooth, osg::Vec3d());
    // The dragger takes its targets from the picked nodes, so selecting comes first, then setting
    // the targets, then activating.
    m_scene.pickNode()->selectSingle(tooth.get());
    m_scene.draggerManager()->setTargets(m_scene.pickNode()->pickedNodes());
    m_scene.activateMoveDragger();
    // Without an active dragger to begin with, the cases that expect it to disappear would pass
    // without testing anything.
    ASSERT_NE(m_scene.draggerManager()->currentDragger(), nullptr);
    (m_scene.*c.show)();
    EXPECT_EQ(m_scene.draggerManager()->currentDragger() != nullptr, c.keeps);
  }
}

TEST_F(QtOSGSceneModesTest, ComparisonCopiesFollowTheShownJaws)
{
  // The jaw is hidden before comparing starts, so the new copies must pick up the current display
  // and not just later changes.
  m_port.showLowerJawOnly();
  m_scene.enterCompareMode();
  // Entering a second time must do nothing; otherwise the port would record compareUpper twice.
  m_scene.enterCompareMode();
  EXPECT_EQ(std::count(m_port.calls.begin(), m_port.calls.end(), "compareUpper"), 1);
  EXPECT_EQ(lastTip(), QStringLiteral("进入对比模式"));
  osg::Group* copies = m_scene.compareGroup();
  ASSERT_EQ(copies->getNumChildren(), 2u);
  EXPECT_EQ(copies->getChild(0)->getNodeMask(), 0u) << "upper copy hidden";
  EXPECT_EQ(copies->getChild(1)->getNodeMask(), 1u) << "lower copy shown";
  m_scene.showUpperJaw();
  EXPECT_EQ(copies->getChild(0)->getNodeMask(), 1u);
  EXPECT_EQ(copies->getChild(1)->getNodeMask(), 0u);
  m_scene.showAllJaws();
  // The combined mask is 1 only if both copies have bit 0 set.
  EXPECT_EQ(copies->getChild(0)->getNodeMask() & copies->getChild(1)->getNodeMask(), 1u);

  m_scene.exitCompareMode();
  // The group fetched earlier is emptied and stays usable.
  EXPECT_EQ(copies->getNumChildren(), 0u);
  EXPECT_EQ(lastTip(), QStringLiteral("退出对比模式"));

  // With no model under the root the arch-curve tips still show.
  m_scene.hideArchCurve();
  EXPECT_EQ(lastTip(), QStringLiteral("牙弓曲线已关闭"));
  // The tip comes from the scene alone; the port must not be called.
  EXPECT_EQ(std::count(m_port.calls.begin(), m_port.calls.end(), "hideArchCurve"), 0);
}

} // namespace
