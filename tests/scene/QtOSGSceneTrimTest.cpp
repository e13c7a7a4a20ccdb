/*
 * Drives a scene the way the trim buttons do and checks what one press does to the picked node, to
 * the dragger on it and to the listeners. A test picks a node, usually activates a tool, then
 * calls trimModel with a direction and an axis from 1 to 3. The results come back along separate
 * paths: the node's matrix, the signals recorded in order, the calls recorded by the design port,
 * and the messages and tips the scene collects. The remaining tests cover a press with something
 * missing, realigning the dragger after an outside matrix change, and clearing a tooth's design.
 */
#include "TestScene.h"
#include "sceneTestViews.h"

#include "scene/DraggerManager.h"
#include "scene/PickNode.h"

#include <gtest/gtest.h>

#include <osgManipulator/Dragger>

namespace {

using scenetest::boxNode;

// Compares by straight-line distance, so small errors on several axes add up against the one
// tolerance.
bool near(const osg::Vec3d& a, const osg::Vec3d& b, double tolerance = 1e-6)
{
  return (a - b).length() < tolerance;
}

// A view with one box tooth (centre (5, 0, 0), reference point there) picked and targeted as
// the main window does on a click; the signals the view sends are recorded in order.
class QtOSGSceneTrimTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The port must be in place before the first trim, since the tests read the design calls from
    // it.
    m_scene.setDesignModelPort(&m_port);
    m_tooth = boxNode("teeth_UR1", m_centre);
    m_root->addChild(m_tooth.get());
    QObject::connect(&m_scene, &QtOSGScene::trimDraged,
                     [this](osg::MatrixTransform* node, osg::Matrixd& from) {
                       m_signals.push_back("trimDraged");
                       m_trimmed = node;
                       m_movedFrom = from;
                     });
    QObject::connect(&m_scene, &QtOSGScene::updateCosine, [this](QString, double m, double r) {
      m_signals.push_back("updateCosine");
      m_distance = m;
      m_angle = r;
    });
    QObject::connect(&m_scene, &QtOSGScene::clearCosine,
                     [this](QString) { m_signals.push_back("clearCosine"); });
  }

  // The order matters: the manager gets the list that selectSingle has just filled. Nothing in
  // this fixture links the selection to the draggers, so both calls are needed.
  void pick(osg::MatrixTransform* node)
  {
    m_scene.pickNode()->selectSingle(node);
    m_scene.draggerManager()->setTargets(m_scene.pickNode()->pickedNodes());
  }

  // Null while no dragger is shown, which several tests rely on.
  osgManipulator::Dragger* dragger() const { return m_scene.draggerManager()->currentDragger(); }

  QString lastMessage() const
  {
    return m_scene.messages.empty() ? QString() : m_scene.messages.back().text;
  }

  const osg::Vec3d m_centre{ 5, 0, 0 };
  scenetest::RecordingDesignPort m_port;
  scenetest::TestScene m_scene;
  osg::ref_ptr<osg::Group> m_root = new osg::Group;
  osg::ref_ptr<osg::MatrixTransform> m_tooth;
  std::vector<std::string> m_signals;
  // Compared by address only; m_tooth keeps the node alive.
  osg::MatrixTransform* m_trimmed = nullptr;
  osg::Matrixd m_movedFrom;
  // A distance cannot be negative, so -1 shows that no updateCosine has arrived yet.
  double m_distance = -1.0;
  double m_angle = -1.0;
};

TEST_F(QtOSGSceneTrimTest, MoveTrimsStepATenthOfAMillimetreWithZAgainstTheButton)
{
  pick(m_tooth.get());
  m_scene.activateMoveDragger();
  ASSERT_NE(dragger(), nullptr);
  const struct
  {
    bool increase;
    int axis;
    osg::Vec3d step;
  } cases[] = {
    { true, 1, { 0.1, 0, 0 } },   { false, 1, { -0.1, 0, 0 } }, { true, 2, { 0, 0.1, 0 } },
    { false, 2, { 0, -0.1, 0 } }, { true, 3, { 0, 0, -0.1 } },  { false, 3, { 0, 0, 0.1 } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis * (c.increase ? 1 : -1));
    // The tooth starts off its home place so that the reported distance differs from the bare
    // step: +X gives 1.1, -X gives 0.9, and a Y or Z step gives sqrt(1.01), about 1.005.
    const osg::Matrixd before = osg::Matrixd::translate(1, 0, 0);
    m_tooth->setMatrix(before);
    // Resetting the tooth's matrix does not reset the dragger, so the dragger is checked against
    // its own position just before this step.
    const osg::Vec3d draggerBefore = dragger()->getMatrix().getTrans();
    m_signals.clear();
    m_port.calls.clear();
    m_scene.trimModel(c.increase, c.axis);
    EXPECT_TRUE(near(m_tooth->getMatrix().getTrans(), osg::Vec3d(1, 0, 0) + c.step));
    EXPECT_TRUE(near(dragger()->getMatrix().getTrans(), draggerBefore + c.step));
    // Comparing whole vectors fixes the order as well as the content: the move is announced before
    // the new distance and angle.
    EXPECT_EQ(m_signals, (std::vector<std::string>{ "trimDraged", "updateCosine" }));
    EXPECT_EQ(m_port.calls,
              (std::vector<std::string>{ "updateNurbsSurface", "updateGeneralCurve" }));
    EXPECT_EQ(m_trimmed, m_tooth.get());
    // The signal carries the matrix from before the step, not the new one.
    EXPECT_EQ(m_movedFrom, before);
    // The distance is the mesh centre's from the reference point; no turn.
    EXPECT_NEAR(m_distance, (osg::Vec3d(1, 0, 0) + c.step).length(), 1e-6);
    EXPECT_NEAR(m_angle, 0.0, 1e-9);
  }
  EXPECT_TRUE(m_scene.messages.empty());
}

TEST_F(QtOSGSceneTrimTest, RotateTrimsTurnAboutTheMeshCentre)
{
  pick(m_tooth.get());
  m_scene.activateRotateDragger();
  const osg::Vec3d axes[] = { osg::X_AXIS, osg::Y_AXIS, osg::Z_AXIS };
  // Starts from identity on each axis, so the matrix read afterwards holds just one turn of 0.1
  // radian, about 5.7 degrees.
  for (int axis = 1; axis <= 3; ++axis) {
    SCOPED_TRACE(axis);
    m_tooth->setMatrix(osg::Matrixd::identity());
    m_scene.trimModel(false, axis);
    const osg::Matrixd& m = m_tooth->getMatrix();
    // OSG multiplies row vectors from the left, so this is the centre after the trim. A turn about
    // the origin would carry (5, 0, 0) away for the Y and Z axes.
    EXPECT_TRUE(near(m_centre * m, m_centre)) << "the centre stays put";
    double angle = 0.0;
    osg::Vec3d about;
    // The angle comes out non-negative, so the direction of the turn shows in the axis: a press
    // with false gives the negative axis.
    m.getRotate().getRotate(angle, about);
    EXPECT_NEAR(angle, 0.1, 1e-9);
    EXPECT_TRUE(near(about, -axes[axis - 1]));
    EXPECT_NEAR(m_angle, 0.1, 1e-6);
  }
}

TEST_F(QtOSGSceneTrimTest, AStepPastTheLimitChangesNothing)
{
  pick(m_tooth.get());
  m_scene.activateMoveDragger();
  // One step further would reach 8.05 and is refused; one step back reaches 7.85 and is accepted.
  const osg::Matrixd nearLimit = osg::Matrixd::translate(7.95, 0, 0);
  m_tooth->setMatrix(nearLimit);
  const osg::Matrixd draggerBefore = dragger()->getMatrix();
  m_scene.trimModel(true, 1);
  // Exact comparison is right here, because a refused step must not write the matrices at all.
  EXPECT_EQ(m_tooth->getMatrix(), nearLimit);
  EXPECT_EQ(dragger()->getMatrix(), draggerBefore);
  EXPECT_TRUE(m_signals.empty());
  EXPECT_TRUE(m_port.calls.empty());
  ASSERT_FALSE(m_scene.tipTexts().isEmpty());
  EXPECT_EQ(m_scene.tipTexts().last(), QStringLiteral("调整范围超过阈值"));

  // A refusal must not leave the tooth stuck: the opposite button still works.
  m_scene.trimModel(false, 1);
  EXPECT_TRUE(near(m_tooth->getMatrix().getTrans(), osg::Vec3d(7.85, 0, 0)));
}

TEST_F(QtOSGSceneTrimTest, AfterAnUndoTheDraggerGoesBackOntoItsTarget)
{
  m_scene.updateDragMat(); // nothing shown: nothing to do
  EXPECT_EQ(dragger(), nullptr);
  pick(m_tooth.get());
  m_scene.activateMoveDragger();
  // Writing the matrix directly, as an undo would, leaves the dragger at the old place until
  // updateDragMat is called.
  m_tooth->setMatrix(osg::Matrixd::translate(2, 0, 0));
  m_scene.updateDragMat();
  EXPECT_TRUE(near(dragger()->getMatrix().getTrans(), m_centre + osg::Vec3d(2, 0, 0), 1e-5));
}

TEST_F(QtOSGSceneTrimTest, TrimsTellWhatIsMissing)
{
  const struct
  {
    void (QtOSGScene::*mode)();
    const char* message; // null: nothing happens
  } cases[] = {
    { &QtOSGScene::enterGeneralMode, "请先选择牙齿" },
    { &QtOSGScene::enterAttachmentMode, "请先选择附件" },
    { &QtOSGScene::enterCurveMode, nullptr },
  };
  // Three actions run with nothing picked, so a mode with a message must report it three times,
  // and curve mode stays silent for all of them.
  for (const auto& c : cases) {
    m_scene.messages.clear();
    (m_scene.*c.mode)();
    m_scene.trimModel(true, 1);
    m_scene.activateMoveDragger();
    m_scene.clearToothDesign();
    if (c.message) {
      ASSERT_EQ(m_scene.messages.size(), 3u);
      for (const auto& message : m_scene.messages) {
        EXPECT_EQ(message.text, QString::fromUtf8(c.message));
        EXPECT_EQ(message.title, QStringLiteral("错误"));
        EXPECT_EQ(message.icon, QMessageBox::Critical);
      }
    } else {
      EXPECT_TRUE(m_scene.messages.empty());
    }
  }

  // The loop ended in curve mode, where a trim says nothing.
  m_scene.enterGeneralMode();
  m_scene.messages.clear();
  pick(m_tooth.get());
  m_scene.trimModel(true, 1);
  EXPECT_EQ(lastMessage(), QStringLiteral("请先选择三维工具"));
  EXPECT_TRUE(m_tooth->getMatrix().isIdentity());

  // The tooth is already picked when its name changes, so the lock has to be noticed when the tool
  // is activated.
  m_tooth->setName("teeth_UR1_locked");
  m_scene.activateRotateDragger();
  EXPECT_EQ(lastMessage(), QStringLiteral("当前牙齿被锁定，请解除锁定"));
  EXPECT_EQ(m_scene.messages.back().icon, QMessageBox::Warning);
  EXPECT_EQ(dragger(), nullptr);
}

TEST_F(QtOSGSceneTrimTest, AttachmentTrimsShowTheirDraggerAndAskTheDesign)
{
  auto attachment = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  attachment->setName("teeth_UR1_attach1");
  auto shape = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  shape->addChild(boxNode("box", osg::Vec3d(), 1.0, false).get());
  attachment->addChild(shape.get());
  // The box sits at the attachment's own origin, so this matrix alone places it at (5, 0, 2.5) and
  // a turn about its centre keeps the translation.
  attachment->setMatrix(osg::Matrixd::translate(5, 0, 2.5));
  m_tooth->addChild(attachment.get());
  m_scene.enterAttachmentMode();
  pick(attachment.get());

  // No tool is activated first: in attachment mode the trim brings up the dragger itself, the
  // rotate one for axis 3 and the move one for axis 2 below.
  m_scene.trimModel(true, 3);
  ASSERT_NE(dragger(), nullptr);
  EXPECT_EQ(dragger()->getName(), "_mRotateDragger");
  double angle = 0.0;
  osg::Vec3d about;
  attachment->getMatrix().getRotate().getRotate(angle, about);
  EXPECT_NEAR(angle, 0.1, 1e-9);
  EXPECT_TRUE(near(about, osg::Z_AXIS));
  EXPECT_TRUE(near(attachment->getMatrix().getTrans(), osg::Vec3d(5, 0, 2.5)));
  EXPECT_EQ(m_port.calls, std::vector<std::string>{ "updateAttachment" });
  EXPECT_EQ(m_port.lastMovedFrom, osg::Matrixd::translate(5, 0, 2.5));
  EXPECT_TRUE(m_signals.empty()) << "attachment edits reach the undo stack through the design";

  m_scene.trimModel(false, 2);
  EXPECT_EQ(dragger()->getName(), "_mMoveDragger");

  // Deleting the picked attachment takes it out of the selection and off the dragger.
  m_scene.forgetNode(attachment.get());
  EXPECT_TRUE(m_scene.pickNode()->pickedNodes().empty());
  EXPECT_EQ(dragger(), nullptr);
  m_scene.messages.clear();
  m_scene.trimModel(true, 1);
  EXPECT_EQ(lastMessage(), QStringLiteral("请先选择附件"));
}

TEST_F(QtOSGSceneTrimTest, ClearingADesignAsksFirstAndOnlyForAMovedTooth)
{
  pick(m_tooth.get());
  m_scene.clearToothDesign();
  EXPECT_TRUE(m_scene.messages.empty()) << "an unmoved tooth asks nothing";

  const osg::Matrixd moved = osg::Matrixd::translate(2, 0, 0);
  m_tooth->setMatrix(moved);
  m_scene.clearToothDesign();
  ASSERT_EQ(m_scene.messages.size(), 1u);
  EXPECT_EQ(m_scene.messages[0].icon, QMessageBox::Question);
  EXPECT_EQ(m_scene.messages[0].text, QStringLiteral("此操作将删除该牙齿矫治信息，是否继续?"));
  // The question was asked but not answered with Yes, so the tooth keeps its place and no signal
  // goes out.
  EXPECT_EQ(m_tooth->getMatrix(), moved);
  EXPECT_TRUE(m_signals.empty());

  // A dragger is needed on the moved tooth so that the last check can see it return with the
  // tooth.
  m_scene.activateMoveDragger();
  m_scene.answer = QMessageBox::Yes;
  m_scene.clearToothDesign();
  EXPECT_TRUE(m_tooth->getMatrix().isIdentity());
  // Neither list was cleared during this test, so these comparisons also prove that the unmoved
  // and the declined attempts sent nothing.
  EXPECT_EQ(m_signals, (std::vector<std::string>{ "trimDraged", "clearCosine" }));
  EXPECT_EQ(m_movedFrom, moved);
  EXPECT_EQ(m_port.calls, (std::vector<std::string>{ "updateNurbsSurface", "updateGeneralCurve" }));
  EXPECT_TRUE(near(dragger()->getMatrix().getTrans(), m_centre, 1e-5));
}

} // namespace
