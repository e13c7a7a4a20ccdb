/*
 * Exercises the manager that shows one dragger at a time over the selected nodes, with real
 * library draggers but no window. The fixture registers a move and a rotate dragger; the tests
 * choose one by name, hand over targets, and dispatch translate commands in place of a mouse drag.
 * Results are read from the manager's switch, the dragger matrices, the attached callbacks and the
 * target matrices. In the drag tests a dragger is selected and given targets before any command is
 * sent.
 */
#include "scene/DraggerManager.h"

#include "scene/MoveCallback.h"
#include "scene/TemplateMoveDragger.h"
#include "scene/TemplateRotateDragger.h"
#include "sceneTestViews.h"

#include <gtest/gtest.h>

#include <osgManipulator/Command>
#include <osgManipulator/RotateCylinderDragger>
#include <osgManipulator/RotateSphereDragger>
#include <osgManipulator/Translate1DDragger>
#include <osgManipulator/Translate2DDragger>

#include <QString>

namespace {

using scenetest::boxNode;
using MoveDragger =
  TemplateMoveDragger<osgManipulator::Translate1DDragger, osgManipulator::Translate2DDragger>;
using RotateDragger =
  TemplateRotateDragger<osgManipulator::RotateCylinderDragger, osgManipulator::RotateSphereDragger>;

// Compares by distance, so that small rounding in bounds and rotations does not fail a test.
bool near(const osg::Vec3d& a, const osg::Vec3d& b, double tolerance = 1e-4)
{
  return (a - b).length() < tolerance;
}

// The rotation part of a dragger's matrix applied to a unit axis.
osg::Vec3d turned(const osgManipulator::Dragger& dragger, const osg::Vec3d& axis)
{
  return dragger.getMatrix().getRotate() * axis;
}

// A manager with the move and rotate draggers registered as the view registers them, over a
// parent group holding the teeth.
class DraggerManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_manager = new DraggerManager;
    m_move = new MoveDragger;
    m_move->setName("_mMoveDragger");
    m_move->setupDefaultGeometry();
    m_rotate = new RotateDragger;
    m_rotate->setName("_mRotateDragger");
    m_rotate->setupDefaultGeometry();
    m_manager->addDragger(m_move.get(), false);
    m_manager->addDragger(m_rotate.get(), false);
    // Every test starts with no dragger selected, whatever adding the two has left behind.
    m_manager->clearSelection();
    m_scene = new osg::Group;
  }

  // The centre places the box, not the node's matrix, which starts without a translation. A later
  // getTrans() therefore reads the movement alone: a tooth at x = -6 dragged by 1.5 has
  // translation 1.5, not -4.5.
  osg::ref_ptr<osg::MatrixTransform> tooth(const std::string& name, const osg::Vec3d& centre)
  {
    auto node = boxNode(name, centre);
    m_scene->addChild(node.get());
    return node;
  }

  // The draggers are children of one switch, so a child's value there tells whether it is drawn.
  bool shown(const osgManipulator::Dragger* dragger) const
  {
    return m_manager->getSwitch()->getChildValue(dragger);
  }

  // One drag of the dragger by `offset` (world, mm), as the library sends it.
  static void dragBy(osgManipulator::Dragger& dragger, const osg::Vec3d& offset)
  {
    // The stages must come in the order START, MOVE, FINISH. The translation of a MOVE is the
    // total since START, not a step from the previous MOVE.
    auto command = osg::ref_ptr<osgManipulator::TranslateInLineCommand>(
      new osgManipulator::TranslateInLineCommand(osg::Vec3d(), osg::X_AXIS));
    // With identity transforms the command's local frame is the world, so the offset needs no
    // conversion.
    command->setLocalToWorldAndWorldToLocal(osg::Matrixd::identity(), osg::Matrixd::identity());
    command->setStage(osgManipulator::MotionCommand::START);
    dragger.dispatch(*command);
    command->setStage(osgManipulator::MotionCommand::MOVE);
    command->setTranslation(offset);
    dragger.dispatch(*command);
    command->setStage(osgManipulator::MotionCommand::FINISH);
    dragger.dispatch(*command);
  }

  osg::ref_ptr<DraggerManager> m_manager;
  osg::ref_ptr<MoveDragger> m_move;
  osg::ref_ptr<RotateDragger> m_rotate;
  osg::ref_ptr<osg::Group> m_scene;
};

TEST_F(DraggerManagerTest, ASelectedDraggerWaitsHiddenForItsTargets)
{
  // This dragger takes a name already in use. It must neither enter the switch nor become current,
  // even though it is added with true.
  auto twin = osg::ref_ptr<MoveDragger>(new MoveDragger);
  twin->setName("_mMoveDragger");
  m_manager->addDragger(twin.get(), true);
  EXPECT_EQ(m_manager->getSwitch()->getNumChildren(), 2u) << "a second name is ignored";
  EXPECT_EQ(m_manager->currentDragger(), nullptr);
  m_manager->selectDragger("_mMoveDragger");
  EXPECT_EQ(m_manager->currentDragger(), m_move.get());
  EXPECT_FALSE(shown(m_move.get()));

  auto first = tooth("teeth_UR1", osg::Vec3d(5, 2, 1));
  m_manager->setTargets({ first });
  EXPECT_TRUE(shown(m_move.get()));
  EXPECT_FALSE(shown(m_rotate.get()));
  EXPECT_TRUE(near(m_move->getMatrix().getTrans(), osg::Vec3d(5, 2, 1)));
  // Each target gets its own callback on the dragger; the callbacks carry a drag to the teeth.
  EXPECT_EQ(m_move->getDraggerCallbacks().size(), 1u);

  // A name that matches no dragger leaves the selection as it was instead of clearing it.
  m_manager->selectDragger("unknown");
  EXPECT_EQ(m_manager->currentDragger(), m_move.get());
  m_manager->clearSelection();
  EXPECT_EQ(m_manager->currentDragger(), nullptr);
  EXPECT_FALSE(shown(m_move.get()));
  EXPECT_TRUE(m_manager->targets().empty());
}

TEST_F(DraggerManagerTest, TwoTargetsShareOneDraggerAtTheirCommonCentre)
{
  auto first = tooth("teeth_UR1", osg::Vec3d(-6, 0, 0));
  auto second = tooth("teeth_UL1", osg::Vec3d(6, 2, 0));
  m_manager->selectDragger("_mMoveDragger");
  m_manager->setTargets({ first, nullptr, second });
  EXPECT_EQ(m_manager->targets().size(), 2u) << "the null entry is dropped";
  // The boxes are centred at (-6, 0, 0) and (6, 2, 0), and halfway between them is (0, 1, 0).
  EXPECT_TRUE(near(m_move->getMatrix().getTrans(), osg::Vec3d(0, 1, 0)));
  EXPECT_EQ(m_move->getDraggerCallbacks().size(), 2u);

  // One drag moves both teeth by the full offset; it is not shared out between them.
  dragBy(*m_move, osg::Vec3d(1.5, 0, 0));
  EXPECT_TRUE(near(first->getMatrix().getTrans(), osg::Vec3d(1.5, 0, 0)));
  EXPECT_TRUE(near(second->getMatrix().getTrans(), osg::Vec3d(1.5, 0, 0)));
}

TEST_F(DraggerManagerTest, TheDraggerFollowsAToothsFrameOnlyWhenItHasOne)
{
  const osg::Vec3d centre(3, 0, 0);
  auto framed = tooth("teeth_UR1", centre);
  // Descriptions 0 and 1 along +Y: the tooth's X axis is the world's Y axis.
  framed->getDescriptions()[0] = "3.000000/-1.000000/0.000000";
  framed->getDescriptions()[1] = "3.000000/1.000000/0.000000";
  // Points 2 and 3 differ only in z, at right angles to the first pair, so the frame is well
  // defined.
  framed->getDescriptions()[2] = "3.000000/0.000000/1.000000";
  framed->getDescriptions()[3] = "3.000000/0.000000/-1.000000";
  m_manager->selectDragger("_mMoveDragger");
  m_manager->setTargets({ framed });
  EXPECT_TRUE(near(turned(*m_move, osg::X_AXIS), osg::Y_AXIS));

  const struct
  {
    const char* description0;
    const char* why;
  } unusable[] = { { "0.000000", "frame marked unset" },
                   { "3.000000/1.000000/0.000000", "p0 = p1: no X axis" } };
  for (const auto& c : unusable) {
    framed->getDescriptions()[0] = c.description0;
    // Without a usable frame the dragger is expected to take the node's own rotation. A quarter
    // turn about Z sends X to Y and leaves Z alone, which is what both checks look for.
    framed->setMatrix(osg::Matrixd::rotate(osg::PI_2, osg::Z_AXIS));
    m_manager->setTargets({ framed });
    EXPECT_TRUE(near(turned(*m_move, osg::X_AXIS), osg::Y_AXIS)) << c.why;
    EXPECT_TRUE(near(turned(*m_move, osg::Z_AXIS), osg::Z_AXIS)) << c.why;
  }
}

TEST_F(DraggerManagerTest, AnAttachmentDraggerTakesThePlacementOfItsShape)
{
  auto carrier = tooth("teeth_UR1", osg::Vec3d(0, 0, 0));
  auto attachment = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  attachment->setName("teeth_UR1_attach1");
  // The placement sits one level below the named node: this child holds a quarter turn about X and
  // a lift of 2, while the attachment's own matrix stays identity. The dragger's Y axis can point
  // along Z only if the child's rotation is used.
  attachment->addChild(new osg::MatrixTransform(osg::Matrixd::rotate(osg::PI_2, osg::X_AXIS) *
                                                osg::Matrixd::translate(0, 0, 2)));
  attachment->setMatrix(osg::Matrixd::translate(0, 0, 0));
  carrier->addChild(attachment.get());
  static_cast<osg::MatrixTransform*>(attachment->getChild(0))
    ->addChild(boxNode("shape", osg::Vec3d(), 1.0, false).get());
  m_manager->selectDragger("_mMoveDragger");
  m_manager->setTargets({ attachment });
  EXPECT_TRUE(near(turned(*m_move, osg::Y_AXIS), osg::Z_AXIS));
}

TEST_F(DraggerManagerTest, SwitchingDraggersHandsTheTargetsOver)
{
  auto target = tooth("teeth_UR1", osg::Vec3d(2, 2, 2));
  // The frame's X axis runs along world Y, so the move dragger must turn with it while the rotate
  // dragger must not. With an unturned frame the two would look the same.
  target->getDescriptions()[0] = "2.000000/1.000000/2.000000";
  target->getDescriptions()[1] = "2.000000/3.000000/2.000000";
  target->getDescriptions()[2] = "2.000000/2.000000/3.000000";
  target->getDescriptions()[3] = "2.000000/2.000000/1.000000";
  m_manager->selectDragger("_mMoveDragger");
  m_manager->setTargets({ target });
  EXPECT_TRUE(near(turned(*m_move, osg::X_AXIS), osg::Y_AXIS));
  m_manager->selectDragger("_mRotateDragger");
  EXPECT_TRUE(shown(m_rotate.get()));
  EXPECT_FALSE(shown(m_move.get()));
  EXPECT_TRUE(near(m_rotate->getMatrix().getTrans(), osg::Vec3d(2, 2, 2)));
  EXPECT_TRUE(near(turned(*m_rotate, osg::X_AXIS), osg::X_AXIS)) << "starts axis-aligned";
  // The dragger that was left must let go of its targets, or dragging it later would still move
  // them.
  EXPECT_TRUE(m_move->getDraggerCallbacks().empty());
  ASSERT_EQ(m_rotate->getDraggerCallbacks().size(), 1u);
  const auto* callback = dynamic_cast<MoveCallback*>(m_rotate->getDraggerCallbacks()[0].get());
  ASSERT_NE(callback, nullptr);
  EXPECT_EQ(callback->dragger(), m_rotate.get()) << "a refusal must put back the shown dragger";
  dragBy(*m_rotate, osg::Vec3d(0, 1, 0));
  EXPECT_TRUE(near(target->getMatrix().getTrans(), osg::Vec3d(0, 1, 0)));

  // Shown again later on another tooth, the rotate dragger moves that tooth alone.
  m_manager->selectDragger("");
  auto other = tooth("teeth_UL1", osg::Vec3d(-4, 0, 0));
  m_manager->selectDragger("_mMoveDragger");
  m_manager->setTargets({ other });
  m_manager->selectDragger("_mRotateDragger");
  // One callback means only the new tooth is attached. A leftover from the first tooth would make
  // it two, and a drag would move both.
  EXPECT_EQ(m_rotate->getDraggerCallbacks().size(), 1u);
}

TEST_F(DraggerManagerTest, AMovePastTheLimitIsRefusedAndTheDraggerSnapsBack)
{
  auto target = tooth("teeth_UR1", osg::Vec3d(0, 0, 0));
  m_manager->selectDragger("_mMoveDragger");
  m_manager->setTargets({ target });

  // A first, finished drag uses up 7.5 mm. The next drag adds only 1.0 mm at most, so a refusal
  // there shows that the limit counts the total displacement and not that of one drag.
  dragBy(*m_move, osg::Vec3d(7.5, 0, 0));
  EXPECT_TRUE(near(target->getMatrix().getTrans(), osg::Vec3d(7.5, 0, 0)));

  // The commands are sent by hand because the checks fall between MOVE stages, while the drag is
  // still open; dragBy would finish it.
  auto command = osg::ref_ptr<osgManipulator::TranslateInLineCommand>(
    new osgManipulator::TranslateInLineCommand(osg::Vec3d(), osg::X_AXIS));
  command->setLocalToWorldAndWorldToLocal(osg::Matrixd::identity(), osg::Matrixd::identity());
  command->setStage(osgManipulator::MotionCommand::START);
  m_move->dispatch(*command);
  command->setStage(osgManipulator::MotionCommand::MOVE);
  command->setTranslation(osg::Vec3d(0.4, 0, 0));
  m_move->dispatch(*command);
  EXPECT_TRUE(near(target->getMatrix().getTrans(), osg::Vec3d(7.9, 0, 0)));
  command->setTranslation(osg::Vec3d(1.0, 0, 0)); // 8.5 mm in all
  m_move->dispatch(*command);
  EXPECT_TRUE(near(target->getMatrix().getTrans(), osg::Vec3d(7.9, 0, 0)))
    << "the tooth keeps its last allowed place";
  EXPECT_TRUE(near(m_move->getMatrix().getTrans(), osg::Vec3d(7.9, 0, 0), 1e-3))
    << "the dragger is back on the tooth";
  // Translations count from START, so this gives 7.5 + 0.05 = 7.55 and not 7.9 + 0.05. The refused
  // move must not have shifted that starting point.
  command->setTranslation(osg::Vec3d(0.05, 0, 0));
  m_move->dispatch(*command);
  EXPECT_TRUE(near(target->getMatrix().getTrans(), osg::Vec3d(7.55, 0, 0)))
    << "moving back within the limit works again";
}

} // namespace
