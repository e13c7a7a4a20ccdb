/*
 * Exercises OSGDesignModel on a loaded sample case: standard curves and their control boxes,
 * overlays and jaw display, interproximal labels, comparison copies, occlusal contacts and segment
 * hits. Most tests share a fixture that loads scene and model anew, move a tooth or box by setting
 * its matrix, and then call the matching update method themselves. Results are read back as
 * matrices, node masks, curve points and Qt signals. Tests that use control boxes must first call
 * createStandardCurves, which fills the box list of each jaw. The contact colour bands are checked
 * on bare geometry with no case loaded.
 */
#include "caseScene.h"

#include "design/OSGDesignModel.h"
#include "design/toothWorldCentre.h"
#include "geometry/toothFrame.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osgText/Text>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Expected colours are compared exactly, component by component, so each must be the same float
// the model writes. In the contact test they run red, yellow, green, far with growing distance;
// green is also the diffuse colour expected of the original curve.
const osg::Vec4 red(1, 0, 0, 1);
const osg::Vec4 yellow(1, 1, 0, 1);
const osg::Vec4 green(0, 1, 0, 1);
const osg::Vec4 far(64.0f / 255.0f, 77.0f / 255.0f, 147.0f / 255.0f, 1);

// The sample, loaded afresh for each test since the tests move teeth.
class DesignTools : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_scene = testcase::caseScene("sample");
    // The second argument switches real-time gums. It is off here, so the jaw display modes must
    // leave the gum surfaces alone; one test reloads with it on.
    m_model = testcase::loadedModel(m_scene, false);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use m_model
    // without checking it again.
    ASSERT_NE(m_model, nullptr);
  }

  osg::MatrixTransform* tooth(const std::string& name) const
  {
    return testcase::toothNamed(*m_model, name);
  }

  // Drags control box `box` by `shift` as the plane dragger does (the curve follows the box
  // during the drag) and releases it.
  void dragBox(osg::MatrixTransform* box, const osg::Vec3d& shift)
  {
    // The pose before the drag must be taken first: updateDesign receives it along with the moved
    // box, and a refused drag ends with the box back at exactly this matrix.
    osg::Matrixd from = box->getMatrix();
    // OSG multiplies row vectors, so the factor on the right acts last: the shift is along the
    // parent's axes, whatever way the box is turned. The matrix must be set before the next call,
    // because getBound() includes it and so yields the shifted centre.
    box->setMatrix(from * osg::Matrixd::translate(shift));
    m_model->updateProjectCurve(QString::fromStdString(box->getName()),
                                osg::Vec3d(box->getBound().center()));
    m_model->updateDesign(box, from);
  }

  osg::ref_ptr<osg::Group> m_scene;
  osg::ref_ptr<OSGDesignModel> m_model;
};

// Masks come in child order, which for the curve and overlay groups is upper jaw, then lower. A
// mask of 0 hides the child, so { 1, 0 } means that only the upper jaw shows.
std::vector<unsigned int> childMasks(const osg::Group* group)
{
  std::vector<unsigned int> masks;
  for (unsigned int i = 0; i < group->getNumChildren(); ++i)
    masks.push_back(group->getChild(i)->getNodeMask());
  return masks;
}

} // namespace

TEST_F(DesignTools, standardCurvesAreBuiltOnceWithABoxForEveryInnerPoint)
{
  // The jaw display is chosen before any curve exists, so the masks checked below show that new
  // curves take on the current display.
  m_model->showUpperJawOnly();
  ASSERT_TRUE(m_model->createStandardCurves());
  // A second call reports false and adds nothing; otherwise the group would hold more than two
  // children.
  EXPECT_FALSE(m_model->createStandardCurves());

  osg::Group* curves = m_model->standardCurveGroup();
  ASSERT_EQ(curves->getNumChildren(), 2u);
  EXPECT_EQ(curves->getChild(0)->getName(), "U_stdcurve");
  EXPECT_EQ(curves->getChild(1)->getName(), "L_stdcurve");
  EXPECT_EQ(childMasks(curves), (std::vector<unsigned int>{ 1, 0 }));
  EXPECT_TRUE(m_model->specularEffect()->containsNode(curves));
  // 14 points a jaw: boxes 1 to 12, each standing on its projected point.
  for (JawDesign* jaw : { &m_model->upperJaw(), &m_model->lowerJaw() }) {
    ASSERT_EQ(jaw->controlBoxes.size(), jaw->projectedPoints->size() - 2);
    for (std::size_t k = 1; k <= jaw->controlBoxes.size(); ++k) {
      // The list counts from 0 while names and points count from 1: controlBoxes[0] is curve_U1
      // over point 1, and controlBoxes[11] is curve_U12 over point 12. Points 0 and 13 are the
      // ends and have no box.
      osg::MatrixTransform* box = jaw->controlBoxes[k - 1];
      EXPECT_EQ(box->getName(),
                (jaw == &m_model->upperJaw() ? "curve_U" : "curve_L") + std::to_string(k));
      EXPECT_LT((osg::Vec3d(box->getBound().center()) - (*jaw->projectedPoints)[k]).length(), 1e-4);
    }
  }

  // Removal must empty both box lists and detach the group. A second removal reports false, and
  // the curves can then be created again.
  EXPECT_TRUE(m_model->removeStandardCurves());
  EXPECT_TRUE(m_model->upperJaw().controlBoxes.empty());
  EXPECT_TRUE(m_model->lowerJaw().controlBoxes.empty());
  EXPECT_FALSE(m_model->specularEffect()->containsNode(curves));
  EXPECT_FALSE(m_model->removeStandardCurves());
  EXPECT_TRUE(m_model->createStandardCurves());
}

TEST_F(DesignTools, aDraggedBoxMovesItsToothAndSnapsBackBeyondTwoMillimetres)
{
  ASSERT_TRUE(m_model->createStandardCurves());
  // Seven teeth a quadrant: upper box 3 stands for UR4.
  osg::MatrixTransform* box = m_model->upperJaw().controlBoxes[2];
  osg::MatrixTransform* ur4 = tooth("teeth_UR4");
  ASSERT_NE(ur4, nullptr);
  // The chord between the two neighbours of point 3 approximates the curve's direction there, so a
  // shift along it keeps the box close to the curve. Scaled to length 1, it makes the factors 1.5
  // and 2.5 below plain millimetres.
  const osg::Vec3d along =
    (*m_model->upperJaw().projectedPoints)[4] - (*m_model->upperJaw().projectedPoints)[2];
  const osg::Vec3d unit = along / along.length();
  struct Finished
  {
    osg::MatrixTransform* tooth;
    osg::Matrixd oldToothMatrix;
    osg::MatrixTransform* box;
  };
  std::vector<Finished> finished;
  // A lambda connected without a context object runs directly inside the emitting call, so
  // `finished` is up to date as soon as dragBox returns. The old matrix arrives by reference and
  // is copied, so that it can still be compared afterwards.
  QObject::connect(m_model.get(), &OSGDesignModel::curveDesignFinished,
                   [&finished](osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                               osg::MatrixTransform* box, osg::Matrixd&) {
                     finished.push_back({ geode, oldGeodeMat, box });
                   });
  QSignalSpy tips(m_model.get(), &OSGDesignModel::showOperateTip);
  QSignalSpy cosines(m_model.get(), &OSGDesignModel::updateCosine);

  const osg::Matrixd toothBefore = ur4->getMatrix();
  const osg::Vec3d centreBefore = design::toothWorldCentre(*ur4);
  // 1.5 mm is within the limit of 2 mm: the tooth's centre must travel by the same vector as the
  // box, with one finished signal and no tip.
  dragBox(box, unit * 1.5);
  EXPECT_LT((design::toothWorldCentre(*ur4) - (centreBefore + unit * 1.5)).length(), 1e-4);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].tooth, ur4);
  EXPECT_EQ(finished[0].oldToothMatrix, toothBefore);
  EXPECT_EQ(finished[0].box, box);
  EXPECT_EQ(cosines.count(), 1);
  EXPECT_EQ(tips.count(), 0);
  // The box turned to the curve and still stands where it was dropped.
  EXPECT_LT(
    (osg::Vec3d(box->getBound().center()) - (*m_model->upperJaw().projectedPoints)[3]).length(),
    0.1);

  // The state after the accepted drag is the baseline for the refused one: the snap back must lead
  // here, not to the pose the case was loaded with.
  const osg::Matrixd toothMoved = ur4->getMatrix();
  const osg::Matrixd boxBefore = box->getMatrix();
  const std::vector<osg::Vec3f> curve = m_model->upperJaw().projectedCurve->asVector();
  dragBox(box, unit * 2.5);
  // These comparisons are exact, so a refused drag has to give back the very same matrices. The
  // count of finished signals stays at one because nothing was applied.
  EXPECT_EQ(box->getMatrix(), boxBefore);
  EXPECT_EQ(ur4->getMatrix(), toothMoved);
  EXPECT_EQ(finished.size(), 1u);
  ASSERT_EQ(tips.count(), 1);
  EXPECT_EQ(tips.at(0).at(1).toString(), QStringLiteral("调整距离超过阈值"));
  // The standard curve came back with the box (to the precision of a refit).
  const std::vector<osg::Vec3f> restored = m_model->upperJaw().projectedCurve->asVector();
  ASSERT_EQ(restored.size(), curve.size());
  // Every 97th point is enough to sample the whole curve, and the tolerance allows for the refit.
  for (std::size_t i = 0; i < curve.size(); i += 97)
    EXPECT_LT((restored[i] - curve[i]).length(), 1e-3f);
}

// A tooth moved along the curve faces along it afterwards, as its box does, even when it was
// tilted before: its direction is its scanned frame turned with it.
TEST_F(DesignTools, aToothMovedAlongTheCurveFacesAlongItLikeItsBox)
{
  ASSERT_TRUE(m_model->createStandardCurves());
  JawDesign& upper = m_model->upperJaw();
  osg::MatrixTransform* box = upper.controlBoxes[5];
  osg::MatrixTransform* ul1 = tooth("teeth_UL1");
  const osg::Vec3d centre = design::toothWorldCentre(*ul1);
  // Read from left to right: the centre goes to the origin, the tooth turns 15 degrees, and the
  // centre goes back. A rotation alone would swing the tooth about the world origin and displace
  // it as well.
  ul1->setMatrix(osg::Matrixd::translate(-centre) *
                 osg::Matrixd::rotate(osg::DegreesToRadians(15.0), osg::Z_AXIS) *
                 osg::Matrixd::translate(centre));
  // With a shift of zero the call can change only how the tooth is turned, which is what this test
  // looks at.
  m_model->updateDesignFromCurve(*upper.projectedCurve, box, ul1, 0.0, 0.0, 0.0);
  ASSERT_FALSE(ul1->getMatrix().isIdentity());

  // Dropping y, the vertical axis, leaves the heading in the x-z plane, so a difference in tilt
  // between tooth and box does not count.
  const auto flat = [](osg::Vec3d v) {
    v.y() = 0.0;
    v.normalize();
    return v;
  };
  const osg::Vec3d toothDirection =
    flat(osg::Matrixd::transform3x3(osg::X_AXIS, geometry::turnedToothFrame(*ul1)));
  const osg::Vec3d boxDirection = flat(
    osg::Matrixd::transform3x3(osg::X_AXIS, osg::Matrixd::rotate(box->getMatrix().getRotate())));
  // The product of two unit vectors is the cosine of their angle. A bound of 1 - 1e-9 allows about
  // 4.5e-5 radians, or some 0.003 degrees.
  EXPECT_GT(toothDirection * boxDirection, 1.0 - 1e-9)
    << toothDirection.x() << " " << toothDirection.z() << " / " << boxDirection.x() << " "
    << boxDirection.z();
}

TEST_F(DesignTools, curveMovesThatCannotApplyChangeNothing)
{
  ASSERT_TRUE(m_model->createStandardCurves());
  JawDesign& upper = m_model->upperJaw();
  std::vector<osg::Matrixd> boxes;
  for (osg::MatrixTransform* box : upper.controlBoxes)
    boxes.push_back(box->getMatrix());

  // An end tooth has no box: moving it moves none.
  osg::MatrixTransform* ur7 = tooth("teeth_UR7");
  ur7->setMatrix(osg::Matrixd::translate(0.3, 0.0, 0.0));
  m_model->updateGeneralCurve(ur7);
  for (std::size_t k = 0; k < boxes.size(); ++k)
    EXPECT_EQ(upper.controlBoxes[k]->getMatrix(), boxes[k]);

  // A box off the curve moves nothing, and a tooth pushed past the limits is refused.
  osg::MatrixTransform* box = upper.controlBoxes[5];
  osg::MatrixTransform* ul1 = tooth("teeth_UL1");
  const osg::Matrixd before = ul1->getMatrix();
  box->setMatrix(box->getMatrix() * osg::Matrixd::translate(0.0, 1.0, 0.0));
  m_model->updateDesignFromCurve(*upper.projectedCurve, box, ul1, 0.0, 1.0, 0.0);
  EXPECT_EQ(ul1->getMatrix(), before);
  // The box goes back onto the curve first, so that the next refusal can only come from the size
  // of the shift, 9 mm. The spy is created after the off-curve call and therefore counts the tip
  // of the second call alone.
  box->setMatrix(boxes[5]);
  QSignalSpy tips(m_model.get(), &OSGDesignModel::showOperateTip);
  m_model->updateDesignFromCurve(*upper.projectedCurve, box, ul1, 9.0, 0.0, 0.0);
  EXPECT_EQ(ul1->getMatrix(), before);
  ASSERT_EQ(tips.count(), 1);
  EXPECT_EQ(tips.at(0).at(1).toString(), QStringLiteral("调整范围超过阈值"));
}

TEST_F(DesignTools, theOriginalCurveFollowsTheUntreatedTeeth)
{
  const osg::ref_ptr<osg::Group> before = m_model->createOriginalCurve(true);
  ASSERT_EQ(before->getNumChildren(), 1u);
  osg::Geometry* line = before->getChild(0)->asGeode()->getDrawable(0)->asGeometry();
  const std::vector<osg::Vec3f> points =
    static_cast<const osg::Vec3Array*>(line->getVertexArray())->asVector();
  ASSERT_GT(points.size(), 100u);
  const auto* material = dynamic_cast<const osg::Material*>(
    before->getChild(0)->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->getDiffuse(osg::Material::FRONT), green);

  osg::MatrixTransform* ul2 = tooth("teeth_UL2");
  ul2->setMatrix(osg::Matrixd::translate(1.0, 0.0, 0.5));
  m_model->updateGeneralCurve(ul2);
  // The curve is built anew after UL2 has moved. Exact equality with the earlier points shows that
  // it is derived from the teeth's scanned places and not from their current matrices.
  const osg::ref_ptr<osg::Group> after = m_model->createOriginalCurve(true);
  EXPECT_EQ(static_cast<const osg::Vec3Array*>(
              after->getChild(0)->asGeode()->getDrawable(0)->asGeometry()->getVertexArray())
              ->asVector(),
            points);
}

TEST_F(DesignTools, overlaysAreBuiltOnceAndFollowTheJawDisplay)
{
  const auto overlays = [this] {
    return std::vector<osg::Group*>{ m_model->archCurveGroup(), m_model->toothNumberGroup(),
                                     m_model->strippingGroup() };
  };
  // The arch curves hang below the specular effect, the tooth numbers and stripping labels
  // directly below the model. The cast gives both branches of the conditional a common type.
  const auto parentOf = [this](osg::Group* group) -> osg::Group* {
    return group == m_model->archCurveGroup() ? static_cast<osg::Group*>(m_model->specularEffect())
                                              : m_model.get();
  };
  // Hiding everything first means the overlays are built from nothing, and the jaw display is set
  // while none exists. The masks { 0, 1 } then show that new overlays adopt it.
  m_model->hideArchCurve();
  m_model->hideToothNumbers();
  m_model->hideStripping();
  m_model->showLowerJawOnly();
  // The second round must add neither a child nor a parent: each group keeps its two jaws and a
  // single parent.
  for (int twice = 0; twice < 2; ++twice) {
    m_model->showArchCurve();
    m_model->showToothNumbers();
    m_model->showStripping();
  }
  for (osg::Group* group : overlays()) {
    EXPECT_EQ(childMasks(group), (std::vector<unsigned int>{ 0, 1 }));
    EXPECT_EQ(group->getNumParents(), 1u);
    EXPECT_EQ(group->getParent(0), parentOf(group));
  }
  EXPECT_EQ(m_model->upperJaw().strippingLabels.size(), m_model->upperJaw().strippingValues.size());

  // Each mode pairs a display method with the masks it must leave, upper jaw first. The same pair
  // is then checked on the overlays and on the teeth.
  const struct
  {
    void (OSGDesignModel::*show)();
    std::vector<unsigned int> masks;
  } modes[] = { { &OSGDesignModel::showBothJaws, { 1, 1 } },
                { &OSGDesignModel::showUpperJawOnly, { 1, 0 } },
                { &OSGDesignModel::showLowerJawOnly, { 0, 1 } } };
  const unsigned int upperGum = m_model->upperJaw().surface->getNodeMask();
  const unsigned int lowerGum = m_model->lowerJaw().surface->getNodeMask();
  for (const auto& mode : modes) {
    (m_model.get()->*mode.show)();
    for (osg::Group* group : overlays())
      EXPECT_EQ(childMasks(group), mode.masks);
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_model->teeth()) {
      // In a name such as "teeth_UR4" the prefix fills positions 0 to 5, so position 6 holds the
      // jaw letter, U or L.
      const bool upper = tooth->getName()[6] == 'U';
      EXPECT_EQ(tooth->getNodeMask(), upper ? mode.masks[0] : mode.masks[1]) << tooth->getName();
    }
    // Real-time gum calculation is off: the gums keep their state.
    EXPECT_EQ(m_model->upperJaw().surface->getNodeMask(), upperGum);
    EXPECT_EQ(m_model->lowerJaw().surface->getNodeMask(), lowerGum);
  }

  // The list of groups is taken once, before anything is hidden. The hide calls run again on each
  // pass, so the later passes also check that hiding an already hidden overlay changes nothing.
  for (osg::Group* group : overlays()) {
    m_model->hideArchCurve();
    m_model->hideToothNumbers();
    m_model->hideStripping();
    EXPECT_EQ(group->getNumChildren(), 0u);
    EXPECT_EQ(group->getNumParents(), 0u);
  }
  EXPECT_TRUE(m_model->upperJaw().strippingLabels.empty());
}

TEST_F(DesignTools, withRealTimeGumsTheGumsFollowTheJawDisplay)
{
  // A loaded model owns the teeth of its scene: the second load reads the case again.
  m_scene = testcase::caseScene("sample");
  m_model = testcase::loadedModel(m_scene, true);
  ASSERT_NE(m_model, nullptr);
  m_model->showUpperJawOnly();
  EXPECT_EQ(m_model->upperJaw().surface->getNodeMask(), 1u);
  EXPECT_EQ(m_model->lowerJaw().surface->getNodeMask(), 0u);
  m_model->showBothJaws();
  EXPECT_EQ(m_model->lowerJaw().surface->getNodeMask(), 1u);
}

TEST_F(DesignTools, strippingLabelsFollowADraggedTooth)
{
  m_model->showStripping();
  JawDesign& lower = m_model->lowerJaw();
  // LL3 stands at arch index 9; pushing it into LL2 (index 8) opens pair 8.
  osg::MatrixTransform* ll3 = tooth("teeth_LL3");
  const osg::Vec3d towards = (*lower.archPoints)[8] - (*lower.archPoints)[9];
  // Dividing by the length scales the step to 1.5 mm, whatever the distance between the two arch
  // points.
  ll3->setMatrix(osg::Matrixd::translate(towards * (1.5 / towards.length())));
  m_model->updateGeneralCurve(ll3);
  ASSERT_GE(lower.strippingValues[8], 0.3);
  // The reference is kept across the next update, so the test also relies on the label being
  // rewritten in place and not replaced.
  const osgText::Text& label = *lower.strippingLabels[8];
  // The label shows half the value with one decimal: a value of 0.8 reads "0.4mm". Below 0.3 the
  // text is empty, as checked once the tooth is back.
  EXPECT_EQ(label.getText().createUTF8EncodedString(),
            QString::number(lower.strippingValues[8] * 0.5, 'f', 1).toStdString() + "mm");
  EXPECT_NE(label.getPosition(), osg::Vec3());

  // Identity is the scanned pose, so this undoes the push and closes the pair again.
  ll3->setMatrix(osg::Matrixd::identity());
  m_model->updateGeneralCurve(ll3);
  EXPECT_LT(lower.strippingValues[8], 0.3);
  EXPECT_TRUE(label.getText().empty());
}

TEST_F(DesignTools, comparisonCopiesAreBareTranslucentMeshesAtTheScannedPose)
{
  osg::MatrixTransform* ur1 = tooth("teeth_UR1");
  // UR1 gets a move and two extra children so that a copy taking over either would be noticed:
  // copies must have an identity matrix and the mesh as their only child.
  ur1->setMatrix(osg::Matrixd::translate(0.5, 0.0, 0.0));
  ur1->addChild(new osg::MatrixTransform); // stands for an attachment
  ur1->addChild(new osg::MatrixTransform);
  for (const bool upper : { true, false }) {
    const osg::ref_ptr<osg::Group> copies = m_model->createComparisonModel(upper);
    ASSERT_EQ(copies->getNumChildren(), 14u);
    for (unsigned int i = 0; i < copies->getNumChildren(); ++i) {
      auto* copy = dynamic_cast<osg::MatrixTransform*>(copies->getChild(i));
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->getName(), "shadow");
      EXPECT_TRUE(copy->getMatrix().isIdentity());
      EXPECT_EQ(copy->getNumChildren(), 1u);
      EXPECT_EQ(copy->getNodeMask(), 1u);
      // State set on a child normally wins over its parent's in OSG, so a material left on the
      // mesh would hide the translucent one shared by the whole group.
      const osg::StateSet* meshState = copy->getChild(0)->getStateSet();
      EXPECT_TRUE(!meshState || !meshState->getAttribute(osg::StateAttribute::MATERIAL));
    }
    const auto* material = dynamic_cast<const osg::Material*>(
      copies->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
    ASSERT_NE(material, nullptr);
    EXPECT_NEAR(material->getDiffuse(osg::Material::FRONT).b(), 241.0 / 255.0, 1e-6);
  }
  // The teeth themselves are untouched.
  EXPECT_EQ(ur1->getNumChildren(), 3u);
  EXPECT_FALSE(ur1->getMatrix().isIdentity());
}

TEST(ContactColours, bandsAreExactAtTheirLimitsAndTheFirstCloseBandStays)
{
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  // Placed 10 mm along x: the contact at (10, 0, 0) with depth 0.5 gives the limits 0.5, 1.25
  // and 2.25 mm.
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  // Moved by 10, the first four vertices lie 0.25, 0.5, 1.25 and 2.25 mm from the first contact.
  // The last three sit exactly on a limit and must fall into the farther band: 0.5 is yellow, no
  // longer red. These values are exact in binary, so no rounding blurs the limits. The last
  // vertex, at 30 mm, is 9.5 mm from the nearer contact and stays far.
  for (const float x : { 0.25f, 0.5f, 1.25f, 2.25f, 9.0f, 20.0f })
    vertices->push_back(osg::Vec3f(x, 0.0f, 0.0f));
  geometry->setVertexArray(vertices);
  const std::vector<ContactRecord> records = { { osg::Vec3f(10, 0, 0), -0.5 },
                                               { osg::Vec3f(20.5f, 0, 0), -1.0 } };
  OSGDesignModel::colorByContactDistance(geometry, osg::Matrixd::translate(10, 0, 0), records);
  const auto* colours = dynamic_cast<const osg::Vec4Array*>(geometry->getColorArray());
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(geometry->getColorBinding(), osg::Geometry::BIND_PER_VERTEX);
  // The fifth vertex (at 19 mm) is 1.5 mm from the second contact: yellow there.
  EXPECT_EQ(colours->asVector(), (std::vector<osg::Vec4>{ red, yellow, green, far, yellow, far }));
}

TEST_F(DesignTools, occlusalContactsLieBetweenTheJawsOnly)
{
  const std::map<QString, std::vector<ContactRecord>> contacts =
    m_model->findOcclusalContacts(nullptr);
  ASSERT_FALSE(contacts.empty());
  std::size_t upperRecords = 0;
  std::size_t lowerRecords = 0;
  for (const auto& [name, records] : contacts) {
    EXPECT_NE(tooth(name.toStdString()), nullptr) << name.toStdString();
    for (const ContactRecord& record : records) {
      // Distances are negative where teeth overlap, so each record must be at least 0.1 deep.
      EXPECT_LE(record.distance, -0.1);
      EXPECT_NE(record.point, osg::Vec3f());
    }
    (name.at(6) == QLatin1Char('U') ? upperRecords : lowerRecords) += records.size();
  }
  EXPECT_EQ(upperRecords, lowerRecords);

  // With the lower jaw far below, only the teeth of one jaw touch: nothing is found.
  osg::MatrixTransform* ur1 = tooth("teeth_UR1");
  // Pushing UR1 sideways makes teeth of the same jaw touch. Without that, an empty result could
  // simply mean that nothing touches at all.
  ur1->setMatrix(osg::Matrixd::translate(-1.0, 0.0, 0.0));
  for (const osg::ref_ptr<osg::MatrixTransform>& t : m_model->teeth()) {
    if (t->getName()[6] == 'L')
      t->setMatrix(osg::Matrixd::translate(0.0, -20.0, 0.0));
  }
  EXPECT_TRUE(m_model->findOcclusalContacts(nullptr).empty());
}

TEST_F(DesignTools, segmentHitsAreInWorldCoordinatesOrNone)
{
  osg::ref_ptr<osg::Group> group = new osg::Group;
  osg::ref_ptr<osg::MatrixTransform> placed =
    new osg::MatrixTransform(osg::Matrixd::translate(0.0, 0.0, 30.0));
  osg::MatrixTransform* ul1 = tooth("teeth_UL1");
  // A node may have several parents in OSG, so the mesh is shared and not taken from its tooth.
  // Reached through `placed`, it lies 30 further along z.
  placed->addChild(ul1->getChild(0));
  group->addChild(placed);
  // The mesh's own bound knows nothing of the transform above it, so the offset is added by hand.
  // A hit returned in local coordinates would miss this z by 30.
  const osg::Vec3f centre =
    osg::Vec3f(ul1->getChild(0)->getBound().center()) + osg::Vec3f(0.0f, 0.0f, 30.0f);
  const std::optional<osg::Vec3f> hit = OSGDesignModel::firstSegmentHit(
    centre + osg::Vec3f(0, 50, 0), centre - osg::Vec3f(0, 50, 0), group);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->z(), centre.z(), 1e-3);
  // The segment starts 50 above the centre and ends 50 below it, so it also leaves through the
  // underside. A hit above the centre is the one nearer the start.
  EXPECT_GT(hit->y(), centre.y());
  EXPECT_FALSE(OSGDesignModel::firstSegmentHit(centre + osg::Vec3f(0, 50, 100),
                                               centre + osg::Vec3f(0, -50, 100), group)
                 .has_value());
}

TEST_F(DesignTools, switchingTheAnalysisOffRemovesTheColours)
{
  osg::MatrixTransform* ul6 = tooth("teeth_UL6");
  osg::Geometry* mesh = ul6->getChild(0)->asGeode()->getDrawable(0)->asGeometry();
  // The colours are applied directly, with one made-up contact at the tooth's centre, so that
  // there is something to remove without running the analysis.
  OSGDesignModel::colorByContactDistance(mesh, ul6->getMatrix(),
                                         { { osg::Vec3f(design::toothWorldCentre(*ul6)), -0.3 } });
  ASSERT_NE(mesh->getColorArray(), nullptr);
  EXPECT_FALSE(m_model->detectOcclusalContacts(false));
  // The colour array stays attached but is emptied, and the binding must go off with it: a
  // per-vertex binding would have no colour left for any vertex.
  EXPECT_EQ(mesh->getColorArray()->getNumElements(), 0u);
  EXPECT_EQ(mesh->getColorBinding(), osg::Geometry::BIND_OFF);
}
