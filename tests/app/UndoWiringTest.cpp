/*
 * Drives a real MainWindow through its signals, slots and actions, and checks what each edit
 * leaves in the undo stack, on the nodes and in the tree. The plain fixture finds the window's
 * parts and works on loose nodes, with no case loaded; the GL fixture builds on it, shows the
 * window and loads a sample into tree and view. Edits are reported after the node has moved, with
 * the old matrix passed beside it, so a push must not move anything. The tests then trigger undo
 * and redo and compare the matrices exactly.
 */
#include "app/MainWindow.h"
#include "app/OpenCase.h"
#include "app/QtOSGSceneSink.h"
#include "design/AttachmentMenu.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/WorkingStage.h"
#include "geometry/toothPositionText.h"
#include "resources/registerResources.h"
#include "scene/BaseDragger.h"
#include "scene/DraggerManager.h"
#include "scene/PickNode.h"
#include "scene/QtOSGScene.h"
#include "scene/QtOSGTree.h"
#include "stages/StageManageWidget.h"
#include "tests/design/caseScene.h"
#include "tests/scene/screenPoints.h"

#include <gtest/gtest.h>

#include <osg/MatrixTransform>

#include <QAction>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int windowWidth = 1280;
constexpr int windowHeight = 800;

// The two positions differ by 0.5 along x only. As they are never equal, an undo or redo that does
// nothing shows up in the comparison.
const osg::Matrixd before = osg::Matrixd::translate(1.0, 2.0, 3.0);
const osg::Matrixd after = osg::Matrixd::translate(1.5, 2.0, 3.0);

class UndoWiringTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    resources::registerResources();
    m_view = m_window.findChild<QtOSGScene*>(QStringLiteral("sceneView"));
    m_tree = m_window.findChild<QtOSGTree*>(QStringLiteral("treeView"));
    // Found by type alone, with no object name: with more than one stack in the window, the search
    // would return the first it meets.
    m_stack = m_window.findChild<QUndoStack*>();
    m_undo = m_window.findChild<QAction*>(QStringLiteral("actionUndo"));
    m_redo = m_window.findChild<QAction*>(QStringLiteral("actionRedo"));
    // A fatal failure returns from this function only. The framework then skips the test body, but
    // a derived SetUp goes on running unless it checks for the failure itself.
    ASSERT_TRUE(m_view && m_tree && m_stack && m_undo && m_redo);
  }

  // A node the draggers could have moved from `before` to `after`: an attachment, so the
  // command has nothing to report but the dragger position.
  osg::ref_ptr<osg::MatrixTransform> movedAttachment(const std::string& name)
  {
    // The node starts at the end of the move, because edits are reported once the node is already
    // there. The caller has to hold the returned reference for as long as it compares the matrix.
    auto node = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform(after));
    node->setName(name);
    return node;
  }

  // Each test gets a new fixture and so a new window with its own stack. The pointers below are
  // found inside this window, not owned here, and are valid only as long as it is.
  MainWindow m_window{ UserInfo() };
  QtOSGScene* m_view = nullptr;
  QtOSGTree* m_tree = nullptr;
  QUndoStack* m_stack = nullptr;
  QAction* m_undo = nullptr;
  QAction* m_redo = nullptr;
};

TEST_F(UndoWiringTest, EveryEditSourcePushesOneStepThatUndoesAndRedoes)
{
  // The three signals take the same arguments, so one loop can check them all. They take the old
  // matrix by non-const reference, which is why the loop hands over a local copy and not the
  // constant.
  const struct
  {
    const char* source;
    std::function<void(QtOSGScene*, osg::MatrixTransform*, osg::Matrixd&)> report;
  } sources[] = {
    { "move dragger", [](QtOSGScene* view, osg::MatrixTransform* node,
                         osg::Matrixd& old) { emit view->moveDragger()->geodeDraged(node, old); } },
    { "rotate dragger",
      [](QtOSGScene* view, osg::MatrixTransform* node, osg::Matrixd& old) {
        emit view->rotateDragger()->geodeDraged(node, old);
      } },
    { "fine step", [](QtOSGScene* view, osg::MatrixTransform* node,
                      osg::Matrixd& old) { emit view->trimDraged(node, old); } },
  };
  for (const auto& entry : sources) {
    SCOPED_TRACE(entry.source);
    // Each source starts from an empty stack; otherwise the step left by the previous round would
    // make the count 2.
    m_stack->clear();
    osg::ref_ptr<osg::MatrixTransform> node = movedAttachment("attach_1");
    osg::Matrixd old = before;
    entry.report(m_view, node.get(), old);

    // Recorded once; the push itself leaves the already moved node alone.
    EXPECT_EQ(m_stack->count(), 1);
    // QUndoStack::push runs the command's redo at once and counts it as done, so the index stands
    // behind the new step. With count and index both 1 there is one step to undo and none to redo.
    EXPECT_EQ(m_stack->index(), 1);
    EXPECT_EQ(node->getMatrix(), after);
    EXPECT_TRUE(m_undo->isEnabled());
    EXPECT_FALSE(m_redo->isEnabled());

    // Triggered through the window's actions and not on the stack, so the connection between the
    // two is tested as well.
    m_undo->trigger();
    EXPECT_EQ(node->getMatrix(), before);
    // A redo that still skipped would leave the node where the undo put it.
    m_redo->trigger();
    EXPECT_EQ(node->getMatrix(), after);
  }
}

TEST_F(UndoWiringTest, APushAfterUndoDropsTheUndoneSteps)
{
  osg::ref_ptr<osg::MatrixTransform> first = movedAttachment("attach_1");
  osg::ref_ptr<osg::MatrixTransform> second = movedAttachment("attach_2");
  osg::ref_ptr<osg::MatrixTransform> third = movedAttachment("attach_3");
  osg::Matrixd old = before;
  m_window.dragUndoStack(first.get(), old);
  m_window.dragUndoStack(second.get(), old);
  // Two undos take the index from 2 to 0 while the count stays 2: both steps can still be redone.
  m_undo->trigger();
  m_undo->trigger();
  ASSERT_TRUE(m_redo->isEnabled());

  m_window.dragUndoStack(third.get(), old);
  // Pushing at index 0 deletes the two undone steps and adds one, so the count is 1 and not 3. The
  // deleted commands leave their nodes where the undo put them.
  EXPECT_EQ(m_stack->count(), 1);
  EXPECT_FALSE(m_stack->canRedo());
  EXPECT_FALSE(m_redo->isEnabled());
  EXPECT_EQ(first->getMatrix(), before);
  EXPECT_EQ(second->getMatrix(), before);
  EXPECT_EQ(third->getMatrix(), after);
}

TEST_F(UndoWiringTest, StageChangesKeepOrDropTheHistoryAndEditingSwitchesTheTools)
{
  osg::ref_ptr<osg::MatrixTransform> node = movedAttachment("attach_1");
  osg::Matrixd old = before;
  m_window.dragUndoStack(node.get(), old);

  // The argument decides about the history: false keeps the recorded step, true empties the stack.
  // No dragger was activated in this test, so the null dragger is only the simple case; the GL
  // test covers an active one.
  m_window.stepModified(false);
  EXPECT_EQ(m_stack->count(), 1);
  EXPECT_EQ(m_view->draggerManager()->currentDragger(), nullptr);
  m_window.stepModified(true);
  EXPECT_EQ(m_stack->count(), 0);
  EXPECT_FALSE(m_undo->isEnabled());

  // The stack was just emptied, so a new step is needed for undo to have a reason to be enabled.
  m_window.dragUndoStack(node.get(), old);
  auto* centerTool = m_window.findChild<QStackedWidget*>(QStringLiteral("centerTool"));
  ASSERT_NE(centerTool, nullptr);
  const QStringList switched = { "actionPrint", "actionSwapDesignMode", "actionFillet" };
  // Disabling comes first, so the second round also proves that everything comes back on.
  for (const bool enable : { false, true }) {
    SCOPED_TRACE(enable);
    m_window.editEnabled(enable);
    EXPECT_EQ(centerTool->isEnabled(), enable);
    // Editing allowed, undo and redo still need a step in the history.
    EXPECT_EQ(m_undo->isEnabled(), enable);
    // Nothing has been undone, so redo stays off for both values.
    EXPECT_FALSE(m_redo->isEnabled());
    for (const QString& name : switched)
      EXPECT_EQ(m_window.findChild<QAction*>(name)->isEnabled(), enable) << qPrintable(name);
  }
  // The history survived the switch.
  EXPECT_EQ(m_stack->count(), 1);
}

TEST_F(UndoWiringTest, AnAttachmentThatMayNotBeEditedCanOnlyBeDeleted)
{
  auto* attachBar = m_window.findChild<QToolBar*>(QStringLiteral("leftTool2"));
  ASSERT_NE(attachBar, nullptr);
  const QStringList deletions = { "actionDelete_Attachment", "actionDeleteAllAttachments" };
  m_window.setAttachEditable(false);
  for (QAction* action : attachBar->actions()) {
    // Separators are actions too and appear in the list, but they are no commands.
    if (action->isSeparator())
      continue;
    // Compares in both directions: the two deletions must stay enabled and every other command of
    // the bar must be disabled.
    EXPECT_EQ(action->isEnabled(), deletions.contains(action->objectName()))
      << qPrintable(action->objectName() + action->toolTip());
  }
  m_window.setAttachEditable(true);
  EXPECT_TRUE(m_window.findChild<QAction*>(QStringLiteral("actionFillet"))->isEnabled());
}

// The window with the sample case shown in its view, as the case loader leaves it.
class UndoWiringGlTest : public UndoWiringTest
{
protected:
  void SetUp() override
  {
    UndoWiringTest::SetUp();
    // The base's assertions leave only the base function. Without this check the lines below would
    // go on with null pointers.
    if (HasFatalFailure())
      return;
    m_window.resize(windowWidth, windowHeight);
    m_window.show();
    // The view needs an exposed window before its frames and the clicks sent to it mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    m_case = testcase::caseScene("sample");
    ASSERT_TRUE(m_case.valid());
    ASSERT_TRUE(m_tree->buildTree(m_case.get()));
    ASSERT_TRUE(m_view->loadCase(m_case.get()));
    frame();
  }

  // grabFramebuffer renders before it returns, so a test can rely on the frame being drawn without
  // waiting for the event loop.
  void frame() { m_view->grabFramebuffer(); }

  QPointF toWidget(const osg::Vec3d& world) const { return widgetPointOf(*m_view, world); }

  // Looks the tooth up in the model of the case now open and gives no ownership. Tests assert the
  // result before use, so an absent tooth ends the test there.
  osg::MatrixTransform* tooth(const std::string& name) const
  {
    return testcase::toothNamed(*m_window.openCase().designModel(), name);
  }

  // Columns 4 (distance) and 5 (angle) of the tree row of tooth `name`.
  QStringList movementColumns(const std::string& name) const
  {
    // Rows carry the position text and not the node name, so the name is converted before
    // comparing.
    const QString position = geometry::toothPositionText(name);
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
      const QTreeWidgetItem* item = m_tree->topLevelItem(row);
      if (item->text(0) == position)
        return { item->text(4), item->text(5) };
    }
    // The failure is recorded but the test goes on with an empty list. Callers read it with
    // value(0), which then yields an empty string where an index would be out of range.
    ADD_FAILURE() << "no tree row for " << name;
    return {};
  }

  std::string description(unsigned int entry) const
  {
    const auto& descriptions = m_window.openCase().designModel()->getDescriptions();
    // An entry past the end reads as an empty string instead of running out of bounds.
    return entry < descriptions.size() ? descriptions[entry] : std::string();
  }

  // Holds a reference to the scene for the length of the test, beside those the view and tree may
  // take.
  osg::ref_ptr<osg::Group> m_case;
};

TEST_F(UndoWiringGlTest, DragUndoRedoRestoresTheToothAndTheTreeExactly)
{
  osg::MatrixTransform* incisor = tooth("teeth_UR1");
  ASSERT_NE(incisor, nullptr);
  const osg::Matrixd start = incisor->getMatrix();
  const QStringList startColumns = movementColumns("teeth_UR1");
  // A reference, so later reads see the arch as it is after the drag, the undo and the redo. The
  // vectors taken from it are copies and keep the earlier states.
  const JawDesign& upper = m_window.openCase().designModel()->upperJaw();
  const std::vector<osg::Vec3d> startArch = upper.archPoints->asVector();

  const QPointF onTooth = toWidget(incisor->getBound().center());
  clickInView(*m_view, onTooth);
  // Makes sure the click hit exactly one tooth; the dragger activated next works on what is
  // picked.
  ASSERT_EQ(m_view->pickNode()->pickedNodes().size(), 1u);
  m_view->activateMoveDragger();
  frame();
  frame();
  dragMoveDraggerX(*m_view, 30.0, 5);

  const osg::Matrixd moved = incisor->getMatrix();
  // If the drag missed its handle, nothing would have moved and the undo checks below would pass
  // without testing anything.
  ASSERT_NE(moved, start);
  const std::vector<osg::Vec3d> movedArch = upper.archPoints->asVector();
  const std::vector<osg::Vec3f> movedCurve = upper.archCurve->asVector();
  EXPECT_NE(movedArch, startArch);
  // However many mouse moves the drag was made of, it must be recorded as a single step.
  EXPECT_EQ(m_stack->count(), 1);
  EXPECT_TRUE(m_view->isModified());
  const QStringList movedColumns = movementColumns("teeth_UR1");
  EXPECT_NE(movedColumns, startColumns);
  EXPECT_TRUE(movedColumns.value(0).endsWith(QStringLiteral("mm")));
  // An upper tooth: the upper crowding and both Bolton ratios are written.
  EXPECT_NE(description(5).find("mm"), std::string::npos);
  EXPECT_NE(description(3).find('%'), std::string::npos);
  EXPECT_NE(description(4).find('%'), std::string::npos);

  m_undo->trigger();
  // Equality is exact here, so the undo has to put the stored matrix back. Multiplying by an
  // inverse move could leave rounding differences.
  EXPECT_EQ(incisor->getMatrix(), start);
  EXPECT_EQ(movementColumns("teeth_UR1"), startColumns);
  EXPECT_EQ(upper.archPoints->asVector(), startArch);
  m_redo->trigger();
  EXPECT_EQ(incisor->getMatrix(), moved);
  EXPECT_EQ(movementColumns("teeth_UR1"), movedColumns);
  EXPECT_EQ(upper.archPoints->asVector(), movedArch);
  EXPECT_EQ(upper.archCurve->asVector(), movedCurve);
  // Undo and redo only move the index; a redo that reported its change as a new edit would raise
  // the count.
  EXPECT_EQ(m_stack->count(), 1);
}

TEST_F(UndoWiringGlTest, AMovedToothRewritesItsJawsCrowdingAndBothRatiosOnly)
{
  auto& descriptions = m_window.openCase().designModel()->getDescriptions();
  // The entries up to 7 are read or written below, so the list must hold at least eight. A longer
  // list is left as it is.
  if (descriptions.size() < 8)
    descriptions.resize(8);
  // Marker texts tell a rewritten entry from an untouched one: for an upper tooth, entry 6 must
  // survive and entry 5 must be replaced.
  descriptions[6] = "lower before";
  descriptions[5] = "upper before";
  // The values are passed in directly and no node moves. The 0.5 comes back below as 0.50mm in the
  // distance column.
  m_window.updateCosine(QStringLiteral("teeth_UR1"), 0.5, 0.1);

  EXPECT_EQ(description(6), "lower before");
  EXPECT_NE(description(5), "upper before");
  EXPECT_EQ(description(5).substr(description(5).size() - 2), "mm");
  EXPECT_EQ(description(3).back(), '%');
  EXPECT_EQ(description(4).back(), '%');
  // No stage tabs: no steps.
  EXPECT_EQ(QString::fromStdString(description(7)), QStringLiteral("0周"));
  EXPECT_EQ(movementColumns("teeth_UR1").value(0), QStringLiteral("0.50mm"));
}

TEST_F(UndoWiringGlTest, ArrangementUndoPutsEveryToothBackAndClearsItsRow)
{
  const MatrixTransformList& teeth = m_window.openCase().designModel()->teeth();
  ASSERT_GE(teeth.size(), 2u);
  std::vector<osg::Matrixd> old;
  // Taken before any tooth moves and in the order of the teeth, since the signal matches old
  // matrices to nodes by position.
  for (const auto& node : teeth)
    old.push_back(node->getMatrix());
  // The arrangement has already moved the first two teeth when it reports.
  const osg::Matrixd shift = osg::Matrixd::translate(0.5, 0.0, 0.0);
  for (std::size_t i = 0; i < 2; ++i)
    teeth[i]->setMatrix(old[i] * shift);
  // The signal takes a pointer to a non-const list, so it gets a copy; the copy refers to the same
  // nodes.
  MatrixTransformList list = teeth;
  emit m_view->autoDesignFinished(&list, old);

  // The whole arrangement is one step, however many teeth it covers.
  EXPECT_EQ(m_stack->count(), 1);
  EXPECT_EQ(teeth[0]->getMatrix(), old[0] * shift);
  m_undo->trigger();
  for (std::size_t i = 0; i < teeth.size(); ++i)
    EXPECT_EQ(teeth[i]->getMatrix(), old[i]) << teeth[i]->getName();
  // Both columns must be blank after the undo; a row showing a zero distance would fail.
  EXPECT_EQ(movementColumns(teeth[0]->getName()), QStringList({ QString(), QString() }));
  m_redo->trigger();
  EXPECT_EQ(teeth[1]->getMatrix(), old[1] * shift);
  EXPECT_TRUE(movementColumns(teeth[1]->getName()).value(0).endsWith(QStringLiteral("mm")));
}

TEST_F(UndoWiringGlTest, StageStepKeepsTheHistoryMarksTheCaseAndDropsTheSelection)
{
  osg::MatrixTransform* incisor = tooth("teeth_UR1");
  ASSERT_NE(incisor, nullptr);
  osg::Matrixd old = incisor->getMatrix();
  incisor->setMatrix(old * osg::Matrixd::translate(0.0, 0.5, 0.0));
  m_window.dragUndoStack(incisor, old);
  // Clears the flag after the push, so that a set flag further down can only come from the stage
  // step.
  m_view->setModified(false);

  m_view->pickNode()->selectSingle(incisor);
  m_view->activateMoveDragger();
  // Proves that a dragger is active first; otherwise finding none after the stage step would show
  // nothing.
  ASSERT_NE(m_view->draggerManager()->currentDragger(), nullptr);
  m_window.stepModified(false);
  EXPECT_EQ(m_stack->count(), 1);
  EXPECT_TRUE(m_view->isModified());
  EXPECT_EQ(m_view->draggerManager()->currentDragger(), nullptr);

  // The stage switch's own refresh forgets the pick but keeps the view's pick mode.
  const int mode = m_view->pickNode()->pickMode();
  m_window.openCase().designModel()->refreshAfterStageChange(nullptr);
  EXPECT_TRUE(m_view->pickNode()->pickedNodes().empty());
  EXPECT_EQ(m_view->pickNode()->pickMode(), mode);
}

TEST_F(UndoWiringGlTest, TreeRowsPickTheirToothAndSwitchIt)
{
  osg::MatrixTransform* incisor = tooth("teeth_UR1");
  ASSERT_NE(incisor, nullptr);
  const QString text = geometry::toothPositionText(std::string("teeth_UR1"));
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; i < m_tree->topLevelItemCount() && !row; ++i)
    if (m_tree->topLevelItem(i)->text(0) == text)
      row = m_tree->topLevelItem(i);
  ASSERT_NE(row, nullptr);

  m_tree->setCurrentItem(row);
  m_window.ItemWasClicked(row);
  ASSERT_EQ(m_view->pickNode()->pickedNodes().size(), 1u);
  EXPECT_EQ(m_view->pickNode()->pickedNodes().front().get(), incisor);
  // A click that hits no row leaves the current pick in place.
  m_window.ItemWasClicked(nullptr);
  EXPECT_EQ(m_view->pickNode()->pickedNodes().size(), 1u);

  // Hiding or locking the tooth under the draggers takes them off it.
  m_view->activateMoveDragger();
  ASSERT_NE(m_view->draggerManager()->currentDragger(), nullptr);
  m_window.checkStateChanged(row, 1, true);
  // A zero node mask takes the tooth out of every traversal, so it is neither drawn nor hit;
  // unticking must bring the mask back to 1.
  EXPECT_EQ(incisor->getNodeMask(), 0u);
  EXPECT_EQ(m_view->draggerManager()->currentDragger(), nullptr);
  m_window.checkStateChanged(row, 1, false);
  EXPECT_EQ(incisor->getNodeMask(), 1u);

  const struct
  {
    int column;
    std::string on;
  } renames[] = { { 2, "teeth_UR1_locked" }, { 3, "teeth_UR1_alone" } };
  // The state is kept as a suffix on the node name. Ticking column 2 turns teeth_UR1 into
  // teeth_UR1_locked and unticking strips it again, so each round starts from the plain name and
  // the suffixes are never combined here.
  for (const auto& entry : renames) {
    m_window.checkStateChanged(row, entry.column, true);
    EXPECT_EQ(incisor->getName(), entry.on);
    m_window.checkStateChanged(row, entry.column, false);
    EXPECT_EQ(incisor->getName(), "teeth_UR1");
  }
}

TEST_F(UndoWiringGlTest, RenamedTeethKeepTheirStages)
{
  StageMatrices matrices;
  StageAttachments attachments;
  // The last key stands for the working stage, which the tabs keep apart.
  for (const QString& key : { QStringLiteral("1-P1"), QStringLiteral("2-P2") }) {
    // Sixteen numbers forming the identity, so the tooth is unmoved in both stages. Only the map
    // keys matter to this test.
    matrices[key][QStringLiteral("teeth_UR1")] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    attachments[key][QStringLiteral("teeth_UR1")] = QStringList();
  }
  QtOSGSceneSink sink(m_view, &m_window.openCase());
  // The sink gets pointers to the local maps and the rename is expected to show up in them, so the
  // maps have to stay alive while the stages are shown.
  sink.showStages(&matrices, &attachments);
  ASSERT_NE(sink.stageWidget(), nullptr);
  // Captured before the rename, so that the working stage, too, has to follow the new name.
  sink.stageWidget()->captureCurrentStage();

  // The sink is addressed by position text, while the maps are keyed by node name.
  sink.setToothLocked(geometry::toothPositionText(std::string("teeth_UR1")), true);
  EXPECT_TRUE(matrices[QStringLiteral("1-P1")].contains(QStringLiteral("teeth_UR1_locked")));
  EXPECT_FALSE(matrices[QStringLiteral("1-P1")].contains(QStringLiteral("teeth_UR1")));
  const WorkingStage& working = sink.stageWidget()->workingStage();
  EXPECT_TRUE(working.workingMatrices.contains(QStringLiteral("teeth_UR1_locked")));
  EXPECT_FALSE(working.workingMatrices.contains(QStringLiteral("teeth_UR1")));
  // Takes the stages down while the maps they were given are still in scope.
  sink.removeStages();
}

TEST_F(UndoWiringGlTest, AttachmentEditsOfTheModelAndTheEditorAreUndoneWhileTheCaseIsOpen)
{
  m_case = testcase::caseScene("three-stages");
  ASSERT_TRUE(m_case.valid());
  ASSERT_TRUE(m_view->loadCase(m_case.get()));
  OSGAttachmentModel* attachment = nullptr;
  // Takes the first attachment of any tooth. The search begins at child 1, and once one is found
  // the inner loop no longer runs for the remaining teeth.
  for (const auto& node : m_window.openCase().designModel()->teeth())
    for (unsigned int i = 1; i < node->getNumChildren() && !attachment; ++i)
      attachment = dynamic_cast<OSGAttachmentModel*>(node->getChild(i));
  ASSERT_NE(attachment, nullptr);
  const osg::Matrixd start = attachment->getMatrix();
  // Matrix and parameters are copied before the edit, because the signal hands over the old state
  // while the model already holds the new one.
  AttachmentModelPar par = attachment->parameters();
  osg::Matrixd old = start;
  attachment->setMatrix(start * osg::Matrixd::translate(0.2, 0.0, 0.0));

  auto* menu = m_window.findChild<AttachmentMenu*>();
  ASSERT_NE(menu, nullptr);
  emit menu->attachEdited(attachment, old, par);
  ASSERT_EQ(m_stack->count(), 1);
  EXPECT_TRUE(m_stack->text(0).endsWith(QStringLiteral("附件")));
  EXPECT_TRUE(m_view->isModified());

  m_undo->trigger();
  EXPECT_EQ(attachment->getMatrix(), start);
  // This edit moved the attachment without resizing it, so the undo must leave the parameters as
  // they were.
  EXPECT_EQ(attachment->parameters().halfLength, par.halfLength);
  m_redo->trigger();
  EXPECT_EQ(attachment->getMatrix(), start * osg::Matrixd::translate(0.2, 0.0, 0.0));
}

} // namespace
