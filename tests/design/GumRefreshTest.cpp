/*
 * Loads the sample case into an OSGDesignModel, moves teeth by writing their matrices straight
 * into the scene, and checks what the model then does with gums, measurements and signals. The gum
 * is judged by vertex snapshots of one piece per jaw, taken before and after a refresh and
 * compared exactly or within a tolerance. Signals are counted by spies or recorded by a lambda at
 * the moment they fire. Snapshots and spies therefore have to be set up before the call they
 * observe, as the model is changed in place.
 */
#include "caseScene.h"

#include "design/DragCommand.h"
#include "design/OSGDesignModel.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using Vertices = std::vector<osg::Vec3>;

// Returns a copy, so a snapshot keeps its values when the gum is rebuilt later. An unknown name
// records a test failure and gives an empty list; the recorded failure matters because two empty
// lists would compare as equal.
Vertices pieceVertices(const JawDesign& jaw, const std::string& name)
{
  for (unsigned int i = 0; i < jaw.surface->getNumChildren(); ++i) {
    const osg::Node* child = jaw.surface->getChild(i);
    if (child->getName() != name || !child->asGeode())
      continue;
    // The cast is unchecked: the piece's first drawable has to be a geometry with a Vec3Array.
    // Further drawables of the piece are not read.
    const auto* array = static_cast<const osg::Vec3Array*>(
      child->asGeode()->getDrawable(0)->asGeometry()->getVertexArray());
    return Vertices(array->begin(), array->end());
  }
  ADD_FAILURE() << "no gum piece " << name;
  return {};
}

// The largest distance between corresponding vertices (mm); infinite when the counts differ.
double maxDeviation(const Vertices& a, const Vertices& b)
{
  // Infinity makes a "less than tolerance" check fail when a rebuild changes the vertex count, and
  // it keeps the loop below from reading past the shorter list.
  if (a.size() != b.size())
    return std::numeric_limits<double>::infinity();
  double deviation = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i)
    deviation = std::max(deviation, double((a[i] - b[i]).length()));
  return deviation;
}

// The untreated sample, freshly loaded for each test since the tests move teeth and gums.
class GumRefresh : public ::testing::Test
{
protected:
  void load(bool realTime)
  {
    m_scene = testcase::caseScene("sample");
    m_model = testcase::loadedModel(m_scene, realTime);
    ASSERT_NE(m_model, nullptr);
  }

  // Members are destroyed in reverse order, so the model lets go of its reference before the
  // fixture releases the scene.
  osg::ref_ptr<osg::Group> m_scene;
  osg::ref_ptr<OSGDesignModel> m_model;
};

// A tenth of the 0.1 mm that the drag itself must exceed below, so a gum that failed to follow an
// undo cannot pass as a repeat.
constexpr double gumRepeatToleranceMm = 0.01;
const std::string upperPiece = "gumsurfaceF_UL2_UL1";
const std::string lowerPiece = "gumsurfaceF_LR2_LR1";

} // namespace

TEST_F(GumRefresh, releasedDragRebuildsItsJawInOneToothModeAndUndoRedoFollow)
{
  load(true);
  osg::MatrixTransform* tooth = testcase::toothNamed(*m_model, "teeth_UL1");
  ASSERT_NE(tooth, nullptr);
  const Vertices upperBefore = pieceVertices(m_model->upperJaw(), upperPiece);
  const Vertices lowerBefore = pieceVertices(m_model->lowerJaw(), lowerPiece);

  // The drag as the draggers leave it: the tooth moved, the gum refreshed, then the command.
  osg::Matrixd from = tooth->getMatrix();
  // This replaces the tooth's matrix instead of adding to it; the 0.5 is the movement expected in
  // the signal after the redo.
  const osg::Matrixd to = osg::Matrixd::translate(0.0, 0.0, 0.5);
  tooth->setMatrix(to);
  // Called by hand because no command is connected yet. The upper piece must change and the lower
  // one must stay identical, which shows that only the moved tooth's jaw was rebuilt.
  m_model->updateNurbsSurface(QStringLiteral("teeth_UL1"), to);
  EXPECT_EQ(m_model->upperJaw().gumUpdater->updateMode(), SurfaceArrayUpdate::ToothMoved);
  const Vertices upperMoved = pieceVertices(m_model->upperJaw(), upperPiece);
  EXPECT_NE(upperMoved, upperBefore);
  EXPECT_EQ(pieceVertices(m_model->lowerJaw(), lowerPiece), lowerBefore);

  QUndoStack stack;
  auto* command = new DragCommand(tooth, from, nullptr);
  // QUndoStack takes ownership of the command and runs its redo at once. The signals are connected
  // only afterwards, so nothing emitted during the push can rebuild the gum a second time.
  stack.push(command);
  // Cleared after the push because the later stack.redo() has to move the tooth again.
  command->setSkipFirstRedo(false);
  QObject::connect(command, &DragCommand::updateNurbsSurface, m_model.get(),
                   &OSGDesignModel::updateNurbsSurface);
  // The movement values the tree shows: back to the scanned place, then 0.5 mm off it.
  QSignalSpy cosines(command, &DragCommand::updateCosine);
  EXPECT_EQ(pieceVertices(m_model->upperJaw(), upperPiece), upperMoved);

  // The one-tooth mode deforms the wall from where it stands, so a gum rebuilt for the same
  // pose matches the earlier one closely rather than bit for bit.
  const double moveDeviation = maxDeviation(upperMoved, upperBefore);
  stack.undo();
  EXPECT_EQ(tooth->getMatrix(), from);
  const Vertices upperUndone = pieceVertices(m_model->upperJaw(), upperPiece);
  EXPECT_GT(moveDeviation, 0.1);
  EXPECT_LT(maxDeviation(upperUndone, upperBefore), gumRepeatToleranceMm);
  // One undo must give exactly one report; argument 1 carries the movement. The count is asserted
  // first because the next line indexes into the spy.
  ASSERT_EQ(cosines.count(), 1);
  EXPECT_NEAR(cosines.at(0).at(1).toDouble(), 0.0, 1e-4);
  stack.redo();
  EXPECT_EQ(tooth->getMatrix(), to);
  ASSERT_EQ(cosines.count(), 2);
  EXPECT_NEAR(cosines.at(1).at(1).toDouble(), 0.5, 1e-4);
  EXPECT_LT(maxDeviation(pieceVertices(m_model->upperJaw(), upperPiece), upperMoved),
            gumRepeatToleranceMm);
  // This second undo is compared with the first one, not with the loaded gum, so drift from one
  // repeat to the next would show.
  stack.undo();
  EXPECT_LT(maxDeviation(pieceVertices(m_model->upperJaw(), upperPiece), upperUndone),
            gumRepeatToleranceMm);
  EXPECT_EQ(pieceVertices(m_model->lowerJaw(), lowerPiece), lowerBefore);
}

TEST_F(GumRefresh, withRealTimeOffMovesLeaveTheGumsAloneUntilSwitchedOn)
{
  load(false);
  osg::MatrixTransform* tooth = testcase::toothNamed(*m_model, "teeth_LR1");
  ASSERT_NE(tooth, nullptr);
  m_model->setRealTimeSurface(false);
  // A zero node mask hides the surface from scene traversals. The snapshots still work because
  // pieceVertices walks the children directly.
  EXPECT_EQ(m_model->upperJaw().surface->getNodeMask(), 0u);
  EXPECT_EQ(m_model->lowerJaw().surface->getNodeMask(), 0u);
  const Vertices lowerBefore = pieceVertices(m_model->lowerJaw(), lowerPiece);

  const osg::Matrixd moved = osg::Matrixd::translate(0.5, 0.0, 0.0);
  tooth->setMatrix(moved);
  // The spy covers both calls that follow: together they must send the drag matrices once,
  // although the gum stays as it was.
  QSignalSpy dragMats(m_model.get(), &OSGDesignModel::updateDragMat);
  m_model->updateNurbsSurface(QStringLiteral("teeth_LR1"), moved);
  m_model->updateAutoDesign();
  EXPECT_EQ(dragMats.count(), 1);
  EXPECT_EQ(pieceVertices(m_model->lowerJaw(), lowerPiece), lowerBefore);
  EXPECT_EQ(m_model->lowerJaw().surface->getNodeMask(), 0u);

  // Switching on has to catch up with the move made meanwhile: the lower gum is rebuilt in full
  // and both jaws become visible.
  m_model->setRealTimeSurface(true);
  EXPECT_TRUE(m_model->realTimeGum());
  EXPECT_EQ(m_model->lowerJaw().gumUpdater->updateMode(), SurfaceArrayUpdate::DesignFull);
  EXPECT_NE(pieceVertices(m_model->lowerJaw(), lowerPiece), lowerBefore);
  EXPECT_EQ(m_model->upperJaw().surface->getNodeMask(), 1u);
  EXPECT_EQ(m_model->lowerJaw().surface->getNodeMask(), 1u);

  // With it on, a name of no jaw still rebuilds nothing.
  const Vertices lowerNow = pieceVertices(m_model->lowerJaw(), lowerPiece);
  // The tooth is put back without a refresh, so the gum is now out of step with it. A rebuild
  // wrongly started by either name would change the vertices and be noticed.
  tooth->setMatrix(osg::Matrixd());
  for (const QString& name : { QStringLiteral("curve_X1"), QStringLiteral("LR1") })
    m_model->updateNurbsSurface(name, osg::Matrixd());
  EXPECT_EQ(pieceVertices(m_model->lowerJaw(), lowerPiece), lowerNow);
}

TEST_F(GumRefresh, stageRefreshReportsEveryToothOnceAndDropsTheSelection)
{
  load(true);
  int resets = 0;
  m_model->setSelectionReset([&resets] { ++resets; });
  osg::MatrixTransform* tooth = testcase::toothNamed(*m_model, "teeth_UR3");
  ASSERT_NE(tooth, nullptr);
  // The only tooth moved, so it alone should report 1.5 while the others report 0.
  tooth->setMatrix(osg::Matrixd::translate(0.0, 0.0, 1.5));

  QSignalSpy cosines(m_model.get(), &OSGDesignModel::updateCosine);
  m_model->refreshAfterStageChange(nullptr);
  // One signal per tooth, in the order of teeth(); equal counts also keep the index into teeth()
  // valid in the loop.
  ASSERT_EQ(cosines.count(), static_cast<int>(m_model->teeth().size()));
  for (int i = 0; i < cosines.count(); ++i) {
    const QString name = cosines.at(i).at(0).toString();
    EXPECT_EQ(name.toStdString(), m_model->teeth()[i]->getName());
    const double expected = name == QStringLiteral("teeth_UR3") ? 1.5 : 0.0;
    EXPECT_NEAR(cosines.at(i).at(1).toDouble(), expected, 1e-4) << name.toStdString();
    EXPECT_NEAR(cosines.at(i).at(2).toDouble(), 0.0, 1e-9);
  }
  EXPECT_EQ(resets, 1);
  // A stage change can move many teeth, so the full mode is expected here and not the one-tooth
  // mode of a drag.
  EXPECT_EQ(m_model->upperJaw().gumUpdater->updateMode(), SurfaceArrayUpdate::DesignFull);
}

// The case analysis runs on every `updateCosine`; it must read the overlaps and arch lengths of
// the stage just shown, not those of the stage left.
TEST_F(GumRefresh, theStageRefreshMeasuresBeforeItReportsTheTeeth)
{
  load(false);
  osg::MatrixTransform* right = testcase::toothNamed(*m_model, "teeth_UR1");
  osg::MatrixTransform* left = testcase::toothNamed(*m_model, "teeth_UL1");
  ASSERT_TRUE(right && left);
  // The direction from the right incisor to the left one, scaled to length 1 so that the factor
  // 1.5 below is a distance in mm.
  osg::Vec3d towards = left->getBound().center() - right->getBound().center();
  towards.normalize();
  // Copies, since the refresh updates the model's own values.
  const std::vector<double> overlapsBefore = m_model->upperJaw().strippingValues;
  const std::vector<double> lengthsBefore = m_model->archReferenceValues();
  // Another stage: the central incisors pushed into each other, the arch widened.
  right->setMatrix(right->getMatrix() * osg::Matrixd::translate(towards * 1.5));
  for (const char* name : { "teeth_UR6", "teeth_UR7" }) {
    osg::MatrixTransform* molar = testcase::toothNamed(*m_model, name);
    ASSERT_NE(molar, nullptr);
    molar->setMatrix(molar->getMatrix() * osg::Matrixd::translate(-2.0, 0.0, 0.0));
  }

  // One entry per signal, holding what a listener would read from the model at that moment.
  std::vector<std::vector<double>> overlapsSeen;
  std::vector<std::vector<double>> lengthsSeen;
  QObject::connect(m_model.get(), &OSGDesignModel::updateCosine, [&] {
    overlapsSeen.push_back(m_model->upperJaw().strippingValues);
    lengthsSeen.push_back(m_model->archReferenceValues());
  });
  m_model->refreshAfterStageChange(nullptr);
  ASSERT_FALSE(overlapsSeen.empty());
  // Both measurements must really have changed; otherwise old values would equal new ones and the
  // order could not be told.
  ASSERT_NE(m_model->upperJaw().strippingValues, overlapsBefore);
  ASSERT_NE(m_model->archReferenceValues(), lengthsBefore);
  // The first signal is the strictest case: had the measuring come after the reports, it would
  // still have seen the values of the stage left.
  EXPECT_EQ(overlapsSeen.front(), m_model->upperJaw().strippingValues);
  EXPECT_EQ(lengthsSeen.front(), m_model->archReferenceValues());
}
