/*
 * Checks that a jaw's arch points, fitted curves, lengths and overlaps follow when a tooth or a
 * control point moves. The fixture hands each test its own model; the tests change a tooth's
 * matrix first and then call updateGeneralCurve, or pass a point name and position to
 * updateProjectCurve. State copied before the call shows what must stay the same, such as the
 * other jaw's curve, and the model itself is read for what must change.
 */
#include "caseScene.h"

#include "design/OSGDesignModel.h"
#include "design/sampleArchCurve.h"
#include "design/toothWorldCentre.h"

#include <osg/MatrixTransform>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The sample, loaded afresh for each test since the tests move teeth.
class ArchCurveRefit : public ::testing::Test
{
protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests use m_model without
  // checking it again.
  void SetUp() override
  {
    m_scene = testcase::caseScene("sample");
    m_model = testcase::loadedModel(m_scene, false);
    ASSERT_NE(m_model, nullptr);
  }

  osg::ref_ptr<osg::Group> m_scene;
  osg::ref_ptr<OSGDesignModel> m_model;
};

} // namespace

TEST_F(ArchCurveRefit, aMovedToothCarriesItsArchPointsCurvesLengthAndOverlaps)
{
  // Seven teeth a quadrant: UR2 stands at arch index 7 - 2 = 5, LL3 at 7 + 3 - 1 = 9.
  const struct
  {
    const char* name;
    std::size_t index;
    bool upper;
  } cases[] = { { "teeth_UR2", 5, true }, { "teeth_LL3", 9, false } };
  // The second case runs on the model the first has changed, so every baseline is taken inside the
  // loop.
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    osg::MatrixTransform* tooth = testcase::toothNamed(*m_model, entry.name);
    ASSERT_NE(tooth, nullptr);
    JawDesign& jaw = entry.upper ? m_model->upperJaw() : m_model->lowerJaw();
    JawDesign& other = entry.upper ? m_model->lowerJaw() : m_model->upperJaw();
    const std::size_t archSamples = jaw.archCurve->size();
    const std::size_t standardSamples = jaw.projectedCurve->size();
    const std::vector<osg::Vec3f> otherCurve = other.projectedCurve->asVector();
    const std::vector<double> overlapsBefore = jaw.strippingValues;

    // Pushed 1.5 mm towards its neighbour on the arch, so the overlap with it grows.
    const osg::Vec3d towards = (*jaw.archPoints)[entry.index - 1] - (*jaw.archPoints)[entry.index];
    // Multiplying on the right moves the tooth in its parent's axes; the factor 1.5 / length turns
    // the offset to the neighbour into a step of 1.5 mm.
    tooth->setMatrix(tooth->getMatrix() *
                     osg::Matrixd::translate(towards * (1.5 / towards.length())));
    // Made after the matrix change and once per case, so it counts only this update.
    QSignalSpy captures(m_model.get(), &OSGDesignModel::currentStageChanged);
    m_model->updateGeneralCurve(tooth);

    const osg::Vec3d centre = design::toothWorldCentre(*tooth);
    EXPECT_EQ((*jaw.archPoints)[entry.index], centre);
    // The projected point keeps the centre's x and z but takes the jaw's reference height as y.
    EXPECT_EQ((*jaw.projectedPoints)[entry.index],
              osg::Vec3d(centre.x(), jaw.referenceHeight, centre.z()));
    EXPECT_EQ(jaw.archCurve->size(), archSamples);
    EXPECT_EQ(jaw.projectedCurve->size(), standardSamples);
    // The refitted curve passes through the moved point: its nearest sample is close.
    double nearest = 1e9;
    for (const osg::Vec3f& sample : *jaw.archCurve)
      nearest = std::min(nearest, (osg::Vec3d(sample) - centre).length());
    EXPECT_LT(nearest, 0.1);
    // The upper jaw's standard curve length is expected in entry 2 and the lower jaw's in entry 5.
    const std::size_t lengthEntry = entry.upper ? 2 : 5;
    EXPECT_DOUBLE_EQ(m_model->archReferenceValues()[lengthEntry],
                     design::polylineLength(jaw.projectedCurve.get()));
    EXPECT_EQ(other.projectedCurve->asVector(), otherCurve);
    // Pair index - 1 lies between the moved tooth and the neighbour it was pushed into.
    EXPECT_GT(jaw.strippingValues[entry.index - 1], overlapsBefore[entry.index - 1]);
    for (double value : jaw.strippingValues)
      EXPECT_GE(value, 0.0);
    EXPECT_EQ(captures.count(), 1);
  }
}

TEST_F(ArchCurveRefit, aControlPointMoveRefitsOnlyTheStandardCurve)
{
  JawDesign& jaw = m_model->lowerJaw();
  const std::vector<osg::Vec3f> archCurve = jaw.archCurve->asVector();
  const osg::Vec3d moved = (*jaw.projectedPoints)[11] + osg::Vec3d(0.0, 0.0, 1.0);
  m_model->updateProjectCurve(QStringLiteral("curve_L11"), moved);
  EXPECT_EQ((*jaw.projectedPoints)[11], moved);
  EXPECT_EQ(jaw.archCurve->asVector(), archCurve);
  EXPECT_DOUBLE_EQ(m_model->archReferenceValues()[5],
                   design::polylineLength(jaw.projectedCurve.get()));

  // Names of no point, or of no jaw, change nothing.
  const std::vector<osg::Vec3d> points = jaw.projectedPoints->asVector();
  // L99 lies past the last point, Lx has no number, and the bare name has no jaw letter either.
  for (const QString& name :
       { QStringLiteral("curve_L99"), QStringLiteral("curve_Lx"), QStringLiteral("curve") })
    m_model->updateProjectCurve(name, osg::Vec3d());
  EXPECT_EQ(jaw.projectedPoints->asVector(), points);
}

TEST_F(ArchCurveRefit, endTeethAndForeignNodesAreSafe)
{
  // UR7 is arch index 0: only the pair after it exists.
  osg::MatrixTransform* end = testcase::toothNamed(*m_model, "teeth_UR7");
  ASSERT_NE(end, nullptr);
  end->setMatrix(osg::Matrixd::translate(0.3, 0.0, 0.0));
  m_model->updateGeneralCurve(end);
  EXPECT_EQ((*m_model->upperJaw().archPoints)[0], design::toothWorldCentre(*end));

  osg::ref_ptr<osg::MatrixTransform> stranger = new osg::MatrixTransform;
  // By the index rule for a right-hand tooth, UR9 would give 7 - 9 = -2, which is no arch
  // position.
  stranger->setName("teeth_UR9");
  const std::vector<osg::Vec3d> points = m_model->upperJaw().archPoints->asVector();
  m_model->updateGeneralCurve(stranger.get());
  m_model->updateGeneralCurve(nullptr);
  EXPECT_EQ(m_model->upperJaw().archPoints->asVector(), points);
}
