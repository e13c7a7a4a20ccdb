/*
 * Runs the undo commands for dragged nodes, the automatic arrangement and curve control points on
 * a real QUndoStack and logs their signals. A node already has its new matrix when its command is
 * built and the old one is passed in, so the push must neither move anything nor signal. Undo and
 * redo then put the exact matrices back and emit the refresh signals in a fixed order.
 * QUndoStack::push calls redo() at once, which is why the skip flag may be cleared only after the
 * push.
 */
#include "design/AutoDesignCommand.h"
#include "design/CurveDesignCommand.h"
#include "design/DragCommand.h"

#include <osg/Geode>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osg/observer_ptr>

#include <QUndoStack>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A tooth as the design holds it: a transform named with its code at index 6, a unit sphere
// at `centre` as its geometry and that centre as its scanned position (description 8).
osg::ref_ptr<osg::MatrixTransform> makeNode(const std::string& name,
                                            const osg::Vec3d& centre = osg::Vec3d())
{
  osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
  node->setName(name);
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  // The centre goes into the sphere and the node's matrix stays identity, so a later matrix moves
  // the centre to centre * matrix.
  geode->addDrawable(new osg::ShapeDrawable(new osg::Sphere(osg::Vec3(centre), 1.0f)));
  node->addChild(geode);
  // Eight empty entries fill indices 0 to 7, so that the position lands at index 8. For (1, 2, 3)
  // it reads "1.000000/2.000000/3.000000".
  for (int i = 0; i < 8; ++i)
    node->addDescription("");
  node->addDescription(std::to_string(centre.x()) + "/" + std::to_string(centre.y()) + "/" +
                       std::to_string(centre.z()));
  return node;
}

// Records every signal of a command in emission order.
struct SignalLog
{
  // One list for all signals, so that the order between different kinds can be compared.
  std::vector<std::string> names;
  // Second argument of updateCosine, which the tests expect to be the distance of the tooth's
  // centre from its scanned position.
  std::vector<double> distances;

  template<typename Command>
  void watch(Command* command)
  {
    // The lambdas keep a pointer to this log, so it must neither move nor go away while the
    // command can still emit.
    QObject::connect(command, &Command::updateCosine, [this](QString, double m, double) {
      names.push_back("updateCosine");
      distances.push_back(m);
    });
    QObject::connect(command, &Command::updateGeneralCurve,
                     [this](osg::MatrixTransform*) { names.push_back("updateGeneralCurve"); });
    // The branch is dropped at compile time for AutoDesignCommand, which therefore needs no
    // updateNurbsSurface signal.
    if constexpr (!std::is_same_v<Command, AutoDesignCommand>)
      QObject::connect(command, &Command::updateNurbsSurface,
                       [this](QString, osg::Matrixd) { names.push_back("updateNurbsSurface"); });
  }
};

// The main window's protocol: push, clear the skip flag, connect.
template<typename Command>
Command* pushCommand(QUndoStack& stack, Command* command, SignalLog& log)
{
  // Connected ahead of the push, so a signal sent by the push itself would show up in the log.
  log.watch(command);
  // The stack takes ownership and runs redo() right here, while the skip flag is still set.
  stack.push(command);
  command->setSkipFirstRedo(false);
  return command;
}

} // namespace

TEST(DragCommand, pushAddsOneEntryWithoutReapplyingAndUndoRedoRestoreExactMatrices)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = makeNode("teeth_UR1", osg::Vec3d(1, 2, 3));
  osg::Matrixd before = osg::Matrixd::rotate(0.1, osg::Vec3d(0, 0, 1));
  // OSG multiplies row vectors from the left: the tooth is rotated first, then shifted by (3, 0,
  // 4) along the world axes.
  const osg::Matrixd after = before * osg::Matrixd::translate(3.0, 0.0, 4.0);
  tooth->setMatrix(after);

  QUndoStack stack;
  SignalLog log;
  int dragMats = 0;
  // Only the old matrix is an argument; the new one can come only from the node, so it must be set
  // before this line.
  auto* command = new DragCommand(tooth.get(), before, nullptr);
  QObject::connect(command, &DragCommand::updateDragMat, [&dragMats] { ++dragMats; });
  pushCommand(stack, command, log);
  EXPECT_EQ(stack.count(), 1);
  EXPECT_EQ(stack.undoText(), QStringLiteral("调整上左1"));
  EXPECT_TRUE(log.names.empty());
  EXPECT_EQ(dragMats, 0);
  EXPECT_EQ(tooth->getMatrix(), after);

  stack.undo();
  EXPECT_EQ(tooth->getMatrix(), before);
  EXPECT_EQ(log.names, (std::vector<std::string>{ "updateGeneralCurve", "updateNurbsSurface",
                                                  "updateCosine" }));
  EXPECT_EQ(dragMats, 1);
  // The old matrix rotates the tooth about the origin, which moves its centre off the scan.
  const osg::Vec3d rotated = osg::Vec3d(1, 2, 3) * before;
  // The centre lies sqrt(5) from the z axis, so a turn of 0.1 moves it by 2 * sqrt(5) * sin(0.05),
  // about 0.2235.
  EXPECT_NEAR(log.distances.back(), (rotated - osg::Vec3d(1, 2, 3)).length(), 1e-5);

  stack.redo();
  EXPECT_EQ(tooth->getMatrix(), after);
  EXPECT_NEAR(log.distances.back(), (osg::Vec3d(1, 2, 3) * after - osg::Vec3d(1, 2, 3)).length(),
              1e-5);
  EXPECT_EQ(dragMats, 2);
}

TEST(DragCommand, attachmentsAndControlPointsOnlyReplaceTheDraggers)
{
  for (const std::string& name : { std::string("teeth_UR1_attach0"), std::string("curve_U3") }) {
    SCOPED_TRACE(name);
    osg::ref_ptr<osg::MatrixTransform> node = makeNode(name);
    osg::Matrixd before;
    node->setMatrix(osg::Matrixd::translate(0.0, 1.0, 0.0));
    QUndoStack stack;
    SignalLog log;
    int dragMats = 0;
    auto* command = new DragCommand(node.get(), before, nullptr);
    QObject::connect(command, &DragCommand::updateDragMat, [&dragMats] { ++dragMats; });
    pushCommand(stack, command, log);
    stack.undo();
    EXPECT_TRUE(node->getMatrix().isIdentity());
    // The matrix is put back, but the three tooth signals stay silent for these names; only
    // updateDragMat is sent.
    EXPECT_TRUE(log.names.empty());
    EXPECT_EQ(dragMats, 1);
    if (name.find("attach") != std::string::npos) {
      // After the undo the command lies on the redo side of the stack, so its text is read with
      // redoText.
      EXPECT_EQ(stack.redoText(), QStringLiteral("调整上左1附件"));
    }
  }
}

TEST(DragCommand, aPushAfterUndoDropsTheRedo)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = makeNode("teeth_LL2");
  QUndoStack stack;
  SignalLog log;
  osg::Matrixd first;
  tooth->setMatrix(osg::Matrixd::translate(1, 0, 0));
  pushCommand(stack, new DragCommand(tooth.get(), first, nullptr), log);
  // Every command gets the matrix from just before its own move, so x = 1 is the new pose of the
  // first command and the old pose of the second.
  osg::Matrixd second = tooth->getMatrix();
  tooth->setMatrix(osg::Matrixd::translate(2, 0, 0));
  pushCommand(stack, new DragCommand(tooth.get(), second, nullptr), log);
  stack.undo();
  ASSERT_TRUE(stack.canRedo());
  osg::Matrixd third = tooth->getMatrix();
  tooth->setMatrix(osg::Matrixd::translate(5, 0, 0));
  pushCommand(stack, new DragCommand(tooth.get(), third, nullptr), log);
  EXPECT_FALSE(stack.canRedo());
  // The push deletes the undone second command, which leaves the first and the third.
  EXPECT_EQ(stack.count(), 2);
  stack.undo();
  // The third move began at x = 1, so its undo returns there and not to the dropped x = 2.
  EXPECT_EQ(tooth->getMatrix(), osg::Matrixd::translate(1, 0, 0));
}

TEST(DragCommand, undoesSafelyAfterTheSceneDroppedItsNode)
{
  osg::ref_ptr<osg::Group> scene = new osg::Group;
  // An observer_ptr does not count as a reference, so it shows whether anything else still holds
  // the node.
  osg::observer_ptr<osg::MatrixTransform> watched;
  QUndoStack stack;
  SignalLog log;
  {
    osg::ref_ptr<osg::MatrixTransform> tooth = makeNode("teeth_UL3");
    scene->addChild(tooth);
    watched = tooth.get();
    osg::Matrixd before;
    tooth->setMatrix(osg::Matrixd::translate(0, 0, 2));
    pushCommand(stack, new DragCommand(tooth.get(), before, nullptr), log);
    scene->removeChild(tooth);
  }
  // The scene and the local pointer have both let go, so the node lives on only through the
  // command.
  ASSERT_TRUE(watched.valid());
  stack.undo();
  EXPECT_TRUE(watched->getMatrix().isIdentity());
  stack.clear();
  // Clearing the stack deletes the command and with it the last reference.
  EXPECT_FALSE(watched.valid());
}

TEST(DragCommand, aNullNodeDoesNothing)
{
  QUndoStack stack;
  osg::Matrixd before;
  auto* command = new DragCommand(nullptr, before, nullptr);
  int emitted = 0;
  QObject::connect(command, &DragCommand::updateDragMat, [&emitted] { ++emitted; });
  stack.push(command);
  command->setSkipFirstRedo(false);
  stack.undo();
  stack.redo();
  // Covers the push as well as the undo and redo; with a node, the latter two would each have sent
  // updateDragMat.
  EXPECT_EQ(emitted, 0);
}

TEST(AutoDesignCommand, undoRestoresEveryToothThenRefreshesTheGumsOnce)
{
  // The third name carries a "_lock" suffix; that tooth is restored and signalled like the others.
  MatrixTransformList teeth = { makeNode("teeth_UR1"), makeNode("teeth_UR2"),
                                makeNode("teeth_UR3_lock") };
  std::vector<osg::Matrixd> before;
  for (std::size_t i = 0; i < teeth.size(); ++i) {
    // A different matrix for each tooth, matched by index, so that swapped entries would be
    // noticed.
    before.push_back(osg::Matrixd::translate(double(i), 0, 0));
    teeth[i]->setMatrix(osg::Matrixd::rotate(0.05 * double(i + 1), osg::Vec3d(0, 1, 0)));
  }
  std::vector<osg::Matrixd> after;
  for (const auto& tooth : teeth)
    after.push_back(tooth->getMatrix());

  QUndoStack stack;
  SignalLog log;
  int gumRefreshes = 0;
  auto* command = new AutoDesignCommand(&teeth, before, nullptr);
  QObject::connect(command, &AutoDesignCommand::updateAutoDesign, [&] {
    log.names.push_back("updateAutoDesign");
    ++gumRefreshes;
  });
  pushCommand(stack, command, log);
  EXPECT_EQ(stack.undoText(), QStringLiteral("自动排列牙齿"));
  EXPECT_TRUE(log.names.empty());

  stack.undo();
  for (std::size_t i = 0; i < teeth.size(); ++i)
    EXPECT_EQ(teeth[i]->getMatrix(), before[i]);
  // Both signals come for one tooth before the next tooth's turn: 3 * 2 entries, then a single
  // updateAutoDesign, seven in all.
  const std::vector<std::string> perTooth = { "updateCosine", "updateGeneralCurve" };
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < teeth.size(); ++i)
    expected.insert(expected.end(), perTooth.begin(), perTooth.end());
  expected.push_back("updateAutoDesign");
  EXPECT_EQ(log.names, expected);

  // The list the signal carried may change or go; the command kept its own.
  teeth.clear();
  stack.redo();
  // One refresh from the undo and one from the redo, although the caller's list is empty by then.
  EXPECT_EQ(gumRefreshes, 2);
}

TEST(CurveDesignCommand, undoRestoresBoxAndToothAndARefusedToothMoveStaysPut)
{
  osg::ref_ptr<osg::MatrixTransform> box = makeNode("curve_U4", osg::Vec3d(0, 0, 10));
  osg::ref_ptr<osg::MatrixTransform> tooth = makeNode("teeth_UR4");
  osg::Matrixd oldBox = box->getMatrix();
  box->setMatrix(osg::Matrixd::translate(1, 0, 0));
  osg::Matrixd oldTooth = osg::Matrixd::translate(0, 0, 1);
  tooth->setMatrix(oldTooth); // refused move: old and new alike

  QUndoStack stack;
  SignalLog log;
  std::vector<osg::Vec3d> boxCentres;
  auto* command = new CurveDesignCommand(tooth.get(), oldTooth, box.get(), oldBox, nullptr);
  QObject::connect(command, &CurveDesignCommand::updateProjectCurve,
                   [&](QString s, osg::Vec3d point) {
                     EXPECT_EQ(s, QStringLiteral("curve_U4"));
                     boxCentres.push_back(point);
                   });
  // The dragger follows the box, so it must be asked after the box is back in place.
  std::vector<osg::Matrixd> boxAtDraggerRequest;
  // Stores the box's matrix at the moment of the signal, which proves the order and not just that
  // the signal came.
  QObject::connect(command, &CurveDesignCommand::updateDragMat,
                   [&] { boxAtDraggerRequest.push_back(box->getMatrix()); });
  pushCommand(stack, command, log);
  EXPECT_EQ(stack.undoText(), QStringLiteral("调整控制点"));
  EXPECT_TRUE(boxCentres.empty());
  EXPECT_TRUE(boxAtDraggerRequest.empty());

  stack.undo();
  EXPECT_EQ(boxAtDraggerRequest, std::vector<osg::Matrixd>{ oldBox });
  EXPECT_EQ(box->getMatrix(), oldBox);
  EXPECT_EQ(tooth->getMatrix(), oldTooth);
  ASSERT_EQ(boxCentres.size(), 1u);
  // The signal carries the centre of the box's geometry after its matrix: (0, 0, 10) under the old
  // identity, (1, 0, 10) after the redo.
  EXPECT_NEAR((boxCentres[0] - osg::Vec3d(0, 0, 10)).length(), 0.0, 1e-5);
  // The tooth's signals are sent even though its old and new matrices are equal.
  EXPECT_EQ(log.names, (std::vector<std::string>{ "updateGeneralCurve", "updateNurbsSurface",
                                                  "updateCosine" }));

  stack.redo();
  EXPECT_NEAR((boxCentres[1] - osg::Vec3d(1, 0, 10)).length(), 0.0, 1e-5);
  ASSERT_EQ(boxAtDraggerRequest.size(), 2u);
  EXPECT_EQ(boxAtDraggerRequest[1], osg::Matrixd::translate(1, 0, 0));

  // Without a tooth only the box is re-placed.
  osg::Matrixd noTooth;
  // The redo left the box at x = 1, so oldBox is again the pose from before the move.
  auto* boxOnly = new CurveDesignCommand(nullptr, noTooth, box.get(), oldBox, nullptr);
  SignalLog boxLog;
  pushCommand(stack, boxOnly, boxLog);
  stack.undo();
  // This log watches the second command only, so entries of the first cannot hide a stray tooth
  // signal.
  EXPECT_TRUE(boxLog.names.empty());
  EXPECT_EQ(box->getMatrix(), oldBox);
}
