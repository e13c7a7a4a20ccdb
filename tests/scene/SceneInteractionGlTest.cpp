/*
 * Drives the scene widget with mouse events and checks what the move and rotate draggers do to the
 * selected tooth. Handles are found by intersecting the drawn dragger at widget positions, so a
 * dragger has to be activated and drawn before a test can press on it. A drag is a press, several
 * moves and a release; afterwards the tests read the tooth's matrix and, in some cases, the log of
 * signals the dragger sent. That log is shared by the fixture's hooks and by those a test adds
 * itself.
 */
#include "InteractionGlFixture.h"
#include "screenPoints.h"

#include "geometry/exceedsMoveLimit.h"
#include "scene/BaseDragger.h"
#include "scene/DraggerManager.h"
#include "scene/OperateTip.h"
#include "scene/PickNode.h"
#include "scene/SceneViewer.h"
#include "scene/draggerColours.h"

#include <osg/Material>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>
#include <string>

namespace {

class SceneInteractionGlTest : public InteractionGlFixture
{
protected:
  // Hooks four signals of the move dragger only; a test that wants the rotate dragger's reports,
  // or other signals, connects them itself. Each hook appends its signal's name to m_signals, so
  // the log keeps the order in which the reports came.
  void SetUp() override
  {
    InteractionGlFixture::SetUp();
    BaseDragger* dragger = m_scene.moveDragger();
    QObject::connect(dragger, &BaseDragger::updateGeneralCurve,
                     [this](osg::MatrixTransform*) { m_signals.push_back("updateGeneralCurve"); });
    QObject::connect(dragger, &BaseDragger::geodeDraged,
                     [this](osg::MatrixTransform* node, osg::Matrixd& from) {
                       // The matrix arrives by reference and is copied here, so that the test can
                       // compare it after the signal has returned.
                       m_signals.push_back("geodeDraged");
                       m_dragged = node;
                       m_movedFrom = from;
                     });
    QObject::connect(dragger, &BaseDragger::updateCosine, [this](QString name, double, double) {
      m_signals.push_back("updateCosine");
      m_cosineName = name;
    });
    QObject::connect(dragger, &BaseDragger::updateNurbsSurface, [this](QString, osg::Matrixd m) {
      m_signals.push_back("updateNurbsSurface");
      m_newMatrix = m;
    });
  }

  // Selects the incisor with a click on its labial face and shows the move dragger on it.
  void selectAndShowMoveDragger()
  {
    click(toWidget(m_tooth->getBound().center()));
    // The size is asserted before front() is read. A failed ASSERT returns from this helper only;
    // the calling test goes on.
    ASSERT_EQ(m_scene.pickNode()->pickedNodes().size(), 1u);
    ASSERT_EQ(m_scene.pickNode()->pickedNodes().front().get(), m_tooth.get());
    m_scene.activateMoveDragger();
    // The handles keep their screen size through an auto transform, which knows its scale only
    // once it has been drawn.
    frame();
    frame();
  }

  // A press position on the X arrow and the arrow's on-screen direction. The position is looked up
  // on every call, so after a drag it follows the dragger to its new place.
  std::pair<QPointF, QPointF> xArrow() { return moveDraggerXArrow(m_scene, 50, 130); }

  // A widget position on the rotate dragger's X ring (seen edge-on from the labial side, a
  // bar through the centre along the dragger's Y axis), and the bar's on-screen direction.
  std::pair<QPointF, QPointF> xRing()
  {
    BaseDragger* dragger = m_scene.rotateDragger();
    const osg::Vec3d origin = dragger->getMatrix().getTrans();
    const osg::Vec3d axis = dragger->getMatrix().getRotate() * osg::Y_AXIS;
    // Two world points one unit apart along the axis are projected to get the bar's direction on
    // screen. Dividing by its length makes it one pixel long, so that t below counts pixels from
    // the centre.
    const QPointF from = toWidget(origin);
    QPointF direction = toWidget(origin + axis) - from;
    direction /= std::hypot(direction.x(), direction.y());
    const osg::Node* ring = dragger->getDragger(0);
    // Walks outwards pixel by pixel and takes the first position where the pick meets this very
    // ring, not another handle in front of it. When none does, the failure is recorded and the
    // centre returned, so the caller still gets a usable pair.
    for (int t = 30; t <= 75; ++t) {
      const QPointF at = from + direction * t;
      if (handleAt(at) == ring)
        return { at, direction };
    }
    ADD_FAILURE() << "no X ring on screen";
    return { from, direction };
  }

  // The tooth drawn at the widget position; null when none.
  const osg::MatrixTransform* toothAt(const QPointF& at) const
  {
    // Window coordinates count device pixels from the bottom, widget positions logical pixels from
    // the top. At a ratio of 2, the widget position (100, viewHeight - 40) becomes the window
    // point (200, 80).
    const double ratio = m_scene.devicePixelRatioF();
    auto intersector =
      osg::ref_ptr<osgUtil::LineSegmentIntersector>(new osgUtil::LineSegmentIntersector(
        osgUtil::Intersector::WINDOW, at.x() * ratio, (viewHeight - at.y()) * ratio));
    osgUtil::IntersectionVisitor visitor(intersector.get());
    m_scene.viewer()->getCamera()->accept(visitor);
    if (!intersector->containsIntersections())
      return nullptr;
    return PickNode::findPickedNode(intersector->getIntersections(), false);
  }

  // The sub-dragger of the shown dragger under the widget position; null when none.
  const osg::Node* handleAt(const QPointF& at) const
  {
    const double ratio = m_scene.devicePixelRatioF();
    auto intersector =
      osg::ref_ptr<osgUtil::LineSegmentIntersector>(new osgUtil::LineSegmentIntersector(
        osgUtil::Intersector::WINDOW, at.x() * ratio, (viewHeight - at.y()) * ratio));
    osgUtil::IntersectionVisitor visitor(intersector.get());
    m_scene.draggerCamera()->accept(visitor);
    if (!intersector->containsIntersections())
      return nullptr;
    // The path runs from the root down, so the composite dragger is met before its part. A
    // composite returns itself from getComposite() and is passed over; a single handle returns
    // null there and is the answer.
    for (const osg::Node* node : intersector->getFirstIntersection().nodePath) {
      const auto* dragger = dynamic_cast<const osgManipulator::Dragger*>(node);
      if (dragger && !dragger->getComposite())
        return dragger;
    }
    return nullptr;
  }

  // Presses on the X arrow and moves along it in equal steps. Each position is computed from the
  // start, so rounding does not add up: 30 pixels in 5 steps visits 6, 12, 18, 24 and 30, and the
  // release comes where the last move ended.
  void dragArrow(double pixels, int steps)
  {
    const auto [start, direction] = xArrow();
    press(start);
    for (int i = 1; i <= steps; ++i)
      moveTo(start + direction * (pixels * i / steps), true);
    release(start + direction * pixels);
  }

  // Finds only tips that are still children of the scene; one that has been deleted no longer
  // shows up here.
  QStringList tips() const
  {
    QStringList texts;
    for (const OperateTip* tip : m_scene.findChildren<OperateTip*>()) {
      for (const QLabel* label : tip->findChildren<QLabel*>())
        if (!label->text().isEmpty())
          texts << label->text();
    }
    return texts;
  }

  // Names of the reports in order of arrival. Tests clear it when they want to count from a
  // certain moment.
  std::vector<std::string> m_signals;
  osg::MatrixTransform* m_dragged = nullptr;
  // Starts far from identity, so that the check for an identity matrix can pass only if the signal
  // really delivered one.
  osg::Matrixd m_movedFrom{ osg::Matrixd::translate(99, 99, 99) };
  osg::Matrixd m_newMatrix;
  QString m_cosineName;
};

TEST_F(SceneInteractionGlTest, AClickSelectsAndTheMoveDraggerMovesTheTooth)
{
  selectAndShowMoveDragger();
  const auto* material = dynamic_cast<const osg::Material*>(
    m_tooth->getChild(0)->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->getDiffuse(osg::Material::FRONT), osg::Vec4(1.0f, 0.7f, 0.4f, 1.0f));
  osgManipulator::Dragger* dragger = m_scene.moveDragger();
  ASSERT_EQ(m_scene.draggerManager()->currentDragger(), dragger);
  // Position and axis are taken before the drag, because the dragger travels with the tooth.
  const osg::Vec3d draggerStart = dragger->getMatrix().getTrans();
  const osg::Vec3d axis = dragger->getMatrix().getRotate() * osg::X_AXIS;

  dragArrow(30.0, 5);

  // The tooth moved along the arrow only, exactly as far as the dragger.
  const osg::Matrixd moved = m_tooth->getMatrix();
  // The tooth started with the identity matrix, so its translation now is the whole shift.
  const osg::Vec3d shift = moved.getTrans();
  EXPECT_GT(shift.length(), 0.5);
  // The dot product with a unit axis reaches the full length only when the shift points along it.
  // The tolerance of 1e-4 of the length allows an angle of about 0.8 degrees, and a shift in the
  // opposite direction fails.
  EXPECT_NEAR(shift * axis, shift.length(), 1e-4 * shift.length());
  double turn = 0.0;
  osg::Vec3d about;
  moved.getRotate().getRotate(turn, about);
  EXPECT_NEAR(turn, 0.0, 1e-6);
  EXPECT_NEAR((dragger->getMatrix().getTrans() - draggerStart - shift).length(), 0.0, 1e-4);

  // A step report per mouse move, then the release reports, in this order.
  ASSERT_GE(m_signals.size(), 4u);
  // Four entries are the three release reports and at least one step; the check above also keeps
  // end() - 3 inside the vector.
  const std::vector<std::string> releaseReports(m_signals.end() - 3, m_signals.end());
  EXPECT_EQ(releaseReports,
            (std::vector<std::string>{ "geodeDraged", "updateCosine", "updateNurbsSurface" }));
  for (auto it = m_signals.begin(); it != m_signals.end() - 3; ++it)
    EXPECT_EQ(*it, "updateGeneralCurve");
  EXPECT_EQ(m_dragged, m_tooth.get());
  // The matrix sent with geodeDraged is the one from before the drag, while updateNurbsSurface
  // carries the one after it.
  EXPECT_TRUE(m_movedFrom.isIdentity());
  EXPECT_EQ(m_newMatrix, moved);
  EXPECT_EQ(m_cosineName, QStringLiteral("teeth_UR1"));
  EXPECT_FALSE(tips().contains(QStringLiteral("调整范围接近阈值")));

  // A press and release on the handle without moving reports nothing.
  m_signals.clear();
  const QPointF at = xArrow().first;
  press(at);
  release(at);
  EXPECT_TRUE(m_signals.empty());
}

// Gives the same tooth node one name after another and expects the set of reports to follow the
// name. A curve name with an attachment suffix counts as both, so its release sends updateDesign
// and then updateAttachment.
TEST_F(SceneInteractionGlTest, AttachmentsAndCurvePointsReportByTheirNames)
{
  BaseDragger* dragger = m_scene.moveDragger();
  // The hooks from SetUp stay connected beside these three, so a tooth report such as geodeDraged
  // sent for one of these names would land in the log and fail the case.
  QObject::connect(dragger, &BaseDragger::updateProjectCurve,
                   [this](QString, osg::Vec3d) { m_signals.push_back("updateProjectCurve"); });
  QObject::connect(
    dragger, &BaseDragger::updateDesign,
    [this](osg::MatrixTransform*, osg::Matrixd&) { m_signals.push_back("updateDesign"); });
  QObject::connect(
    dragger, &BaseDragger::updateAttachment,
    [this](osg::MatrixTransform*, osg::Matrixd&) { m_signals.push_back("updateAttachment"); });
  const struct
  {
    const char* name;
    const char* step; // null: no step report
    std::vector<std::string> release;
  } cases[] = {
    { "teeth_UR1_attach1", nullptr, { "updateAttachment" } },
    { "curve_U1", "updateProjectCurve", { "updateDesign" } },
    { "curve_U1_attach1", "updateProjectCurve", { "updateDesign", "updateAttachment" } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_tooth->setName(c.name);
    // Takes back the previous case's drag, so that each case starts from the same place.
    m_tooth->setMatrix(osg::Matrixd::identity());
    m_scene.pickNode()->selectSingle(m_tooth.get());
    m_scene.activateMoveDragger();
    frame();
    frame();
    // Cleared only after selecting, activating and drawing, so the log holds nothing but the
    // drag's own reports.
    m_signals.clear();
    dragArrow(30.0, 3);
    ASSERT_GE(m_signals.size(), c.release.size());
    // The size check above keeps this start iterator within the vector.
    const std::vector<std::string> release(m_signals.end() - c.release.size(), m_signals.end());
    EXPECT_EQ(release, c.release);
    // Everything before the release reports is a step report, one per mouse move.
    const std::size_t stepReports = m_signals.size() - c.release.size();
    if (c.step) {
      EXPECT_GE(stepReports, 1u);
      // The step name has to account for every entry before the release reports. With four entries
      // for curve_U1, one is the release report and the other three must all be
      // updateProjectCurve.
      EXPECT_EQ(std::count(m_signals.begin(), m_signals.end(), c.step),
                static_cast<std::ptrdiff_t>(stepReports));
    } else {
      EXPECT_EQ(stepReports, 0u);
    }
  }
}

TEST_F(SceneInteractionGlTest, TheRotateDraggerTurnsTheToothAboutItsCentre)
{
  selectAndShowMoveDragger();
  m_scene.activateRotateDragger();
  frame();
  frame();
  BaseDragger* dragger = m_scene.rotateDragger();
  ASSERT_EQ(m_scene.draggerManager()->currentDragger(), dragger);
  // SetUp listens to the move dragger only, so the rotate dragger needs its own hook; the separate
  // name tells the two apart.
  QObject::connect(dragger, &BaseDragger::geodeDraged,
                   [this](osg::MatrixTransform*, osg::Matrixd&) { m_signals.push_back("turned"); });
  const osg::Vec3d pivot = dragger->getMatrix().getTrans();
  const osg::Vec3d axis = dragger->getMatrix().getRotate() * osg::X_AXIS;

  // Along the bar the pointer runs round the ring.
  const auto [start, direction] = xRing();
  press(start);
  // Moves back towards the centre in steps of 4 pixels. The start lies at least 30 pixels out, so
  // the pointer stays at least 10 pixels away from the centre.
  for (int i = 1; i <= 5; ++i)
    moveTo(start - direction * (4.0 * i), true);
  release(start - direction * 20.0);

  double angle = 0.0;
  osg::Vec3d about;
  m_tooth->getMatrix().getRotate().getRotate(angle, about);
  EXPECT_GT(angle, 0.02);
  // The angle comes out non-negative and the sense of the turn sits in the sign of the axis, hence
  // the absolute value.
  EXPECT_NEAR(std::abs(about * axis), 1.0, 1e-3) << "turned about the dragger's X axis";
  // The pivot is transformed by the tooth's matrix; a turn about that very point leaves it where
  // it was, while a turn about another one would shift it.
  EXPECT_NEAR((pivot * m_tooth->getMatrix() - pivot).length(), 0.0, 1e-3)
    << "about the dragger's centre";
  EXPECT_EQ(m_signals.back(), "turned");
}

// A press a few pixels off an arrow shaft grabs the arrow; a shaft is a line, which a pick ray
// never meets exactly.
TEST_F(SceneInteractionGlTest, AnArrowShaftGrabsAFewPixelsOffIt)
{
  selectAndShowMoveDragger();
  osgManipulator::Dragger* dragger = m_scene.moveDragger();
  const osg::Vec3d axis = dragger->getMatrix().getRotate() * osg::X_AXIS;
  const QPointF origin = toWidget(dragger->getMatrix().getTrans());
  const QPointF direction = xArrow().second;
  // The direction turned by a quarter: (1, 0) gives (0, 1). It keeps length one, so the press
  // lands 3 pixels beside the shaft and the drag runs parallel to it.
  const QPointF across(-direction.y(), direction.x());
  // Halfway along the shaft, which runs from about a third of the arrow to its cone.
  const QPointF start = origin + direction * (0.5 * scene::handleScalePx) + across * 3.0;
  press(start);
  for (int i = 1; i <= 5; ++i)
    moveTo(start + direction * (6.0 * i), true);
  release(start + direction * 30.0);

  const osg::Vec3d shift = m_tooth->getMatrix().getTrans();
  EXPECT_GT(shift.length(), 0.5);
  EXPECT_NEAR(shift * axis, shift.length(), 1e-4 * shift.length());
}

// A ring of the rotate dragger where it lies over a neighbouring tooth turns the selected tooth,
// also when pressed a little off the drawn line, and leaves the selection alone.
TEST_F(SceneInteractionGlTest, ARingOverANeighbourTurnsTheSelectedTooth)
{
  selectAndShowMoveDragger();
  m_scene.activateRotateDragger();
  frame();
  frame();
  BaseDragger* dragger = m_scene.rotateDragger();
  const osg::Vec3d centre = dragger->getMatrix().getTrans();
  // In view space the camera looks along -Z, so of two points the one with the greater z is
  // nearer. The loop uses this to tell the ring's near half from its far half.
  const osg::Matrixd view = m_scene.viewer()->getCamera()->getViewMatrix();
  const osg::Vec3d axes[] = { osg::X_AXIS, osg::Y_AXIS, osg::Z_AXIS };

  int tried = 0;
  for (unsigned int ring = 0; ring < 3; ++ring) {
    // Maps the ring's own unit circle in its XY plane to the world. It is computed for each ring,
    // because the drag and reset of the previous one have moved the dragger.
    const osg::Matrixd toWorld =
      osg::computeLocalToWorld(dragger->getDragger(ring)->getParentalNodePaths().front());
    for (int degree = 0; degree < 360; degree += 3) {
      const double a = osg::DegreesToRadians(static_cast<double>(degree));
      const osg::Vec3d point = osg::Vec3d(std::cos(a), std::sin(a), 0.0) * toWorld;
      // A point 0.05 radians further round the ring; the line from one to the other on screen
      // gives the tangent to drag along.
      const osg::Vec3d next =
        osg::Vec3d(std::cos(a + 0.05), std::sin(a + 0.05), 0.0) * toWorld;
      // Only the near half of a ring is drawn.
      if ((point * view).z() < (centre * view).z())
        continue;
      const QPointF at = toWidget(point);
      // Only a place with another tooth behind the ring is of use: empty background or the
      // selected tooth itself is skipped.
      const osg::MatrixTransform* under = toothAt(at);
      if (!under || under == m_tooth.get())
        continue;
      QPointF tangent = toWidget(next) - at;
      const double length = std::hypot(tangent.x(), tangent.y());
      if (length < 1.0)
        continue; // seen edge-on here: the pointer would run along the axis
      tangent /= length;
      SCOPED_TRACE("ring " + std::to_string(ring) + " at " + std::to_string(degree));
      // Counts the drags really made, so the test cannot pass by skipping every position.
      ++tried;
      const QPointF start = at + QPointF(-tangent.y(), tangent.x()) * 2.0;
      press(start);
      for (int i = 1; i <= 4; ++i)
        moveTo(start + tangent * (5.0 * i), true);
      release(start + tangent * 20.0);

      double angle = 0.0;
      osg::Vec3d about;
      m_tooth->getMatrix().getRotate().getRotate(angle, about);
      EXPECT_GT(angle, 0.02);
      // Ring 0, 1 and 2 turn about the dragger's own X, Y and Z axis, brought into the world by
      // its rotation.
      const osg::Vec3d ringAxis = dragger->getMatrix().getRotate() * axes[ring];
      EXPECT_NEAR(std::abs(about * ringAxis), 1.0, 1e-2);
      ASSERT_EQ(m_scene.pickNode()->pickedNodes().size(), 1u);
      EXPECT_EQ(m_scene.pickNode()->pickedNodes().front().get(), m_tooth.get());
      // Resets the tooth from outside the dragger, so the targets are handed over again and a
      // frame is drawn before the next ring is looked up. One drag per ring is enough, hence the
      // break.
      m_tooth->setMatrix(osg::Matrixd::identity());
      m_scene.draggerManager()->setTargets(m_scene.pickNode()->pickedNodes());
      frame();
      break;
    }
  }
  EXPECT_GT(tried, 0) << "no ring lies over a neighbour";
}

TEST_F(SceneInteractionGlTest, ADragPastTheLimitLeavesTheToothAtTheLastAllowedPlace)
{
  selectAndShowMoveDragger();
  // 40 steps of 6.5 pixels: the tooth stays at the last step that was allowed, so small steps
  // bring it close to the limit.
  dragArrow(260.0, 40);

  const osg::Matrixd matrix = m_tooth->getMatrix();
  EXPECT_FALSE(geometry::exceedsMoveLimit(m_tooth.get(), matrix));
  EXPECT_GT(matrix.getTrans().length(), 7.0) << "stopped within a step of the limit";
  // The bound of a transform node includes its matrix, so this centre is where the tooth stands
  // after the drag.
  EXPECT_NEAR(
    (m_scene.moveDragger()->getMatrix().getTrans() - osg::Vec3d(m_tooth->getBound().center()))
      .length(),
    0.0, 1e-3)
    << "the dragger is back on the tooth";
  EXPECT_TRUE(tips().contains(QStringLiteral("调整范围接近阈值")));
}

TEST_F(SceneInteractionGlTest, TheRightButtonNeverStartsADrag)
{
  selectAndShowMoveDragger();
  const auto [start, direction] = xArrow();
  // Built by hand to carry the right button. In a Qt move event the button is NoButton and the
  // held one appears only in the buttons; a release no longer lists the released button among
  // them.
  QMouseEvent pressRight(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton,
                         Qt::NoModifier);
  QApplication::sendEvent(&m_scene, &pressRight);
  frame();
  QMouseEvent moveRight(QEvent::MouseMove, start + direction * 30, Qt::NoButton, Qt::RightButton,
                        Qt::NoModifier);
  QApplication::sendEvent(&m_scene, &moveRight);
  frame();
  QMouseEvent releaseRight(QEvent::MouseButtonRelease, start + direction * 30, Qt::RightButton,
                           Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&m_scene, &releaseRight);
  frame();
  EXPECT_TRUE(m_tooth->getMatrix().isIdentity());
  EXPECT_TRUE(m_signals.empty());
}

} // namespace
