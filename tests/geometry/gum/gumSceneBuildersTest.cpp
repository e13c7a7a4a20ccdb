/*
 * Checks the helper nodes shown around the gum: tooth number labels, stripping labels and point
 * nodes for the gum pieces. Each test feeds a builder small hand-made input or teeth of the
 * synthetic jaw, then inspects the returned scene graph without rendering it. Input that gives
 * nothing to show is covered too: the builders still return a node, with empty content.
 */
#include "geometry/gum/createArchCurveNode.h"
#include "geometry/gum/createGumEdgePointsNode.h"
#include "geometry/gum/createGumSurfacePointsNode.h"
#include "geometry/gum/createStrippingLabels.h"
#include "geometry/gum/createToothNumberLabel.h"
#include "geometry/gum/createToothNumberLabels.h"
#include "geometry/updateStrippingLabel.h"
#include "gumFixtures.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>

#include <gtest/gtest.h>

namespace {

// The label must have a geode with a drawable as its first child, so callers check the child count
// first. A drawable that is not text gives an empty string.
std::string labelText(const osg::MatrixTransform& label)
{
  const osg::Geode* geode = label.getChild(0)->asGeode();
  const auto* text = dynamic_cast<const osgText::Text*>(geode->getDrawable(0));
  return text ? text->getText().createUTF8EncodedString() : std::string();
}

osg::ref_ptr<osg::Vec3dArray> rowOf(std::initializer_list<osg::Vec3d> points)
{
  return new osg::Vec3dArray(points.begin(), points.end());
}

} // namespace

TEST(ToothNumberLabel, QuadrantDigitAndToothDigitOnTheFace)
{
  GumJaw jaw = makeGumJaw(true);
  osg::MatrixTransform* tooth = jaw.tooth(1); // UL6
  // Only the name changes between cases while the geometry stays that of UL6, so the digits must
  // come from the name: UL, UR, LR and LL give 1 to 4, followed by the tooth's own digit. The
  // unknown quadrant UX gives no label.
  const struct
  {
    const char* name;
    const char* label;
  } cases[] = { { "teeth_UL6", "16" },
                { "teeth_UR2", "22" },
                { "teeth_LR3", "33" },
                { "teeth_LL7", "47" },
                { "teeth_UX6", "" } };
  for (const auto& c : cases) {
    tooth->setName(c.name);
    const osg::ref_ptr<osg::MatrixTransform> label = geometry::createToothNumberLabel(tooth);
    if (*c.label == '\0') {
      EXPECT_EQ(label->getNumChildren(), 0u) << c.name;
      EXPECT_TRUE(label->getMatrix().isIdentity()) << c.name;
      continue;
    }
    ASSERT_EQ(label->getNumChildren(), 1u) << c.name;
    EXPECT_EQ(labelText(*label), c.label) << c.name;
    // The label lies on the face, well away from the origin.
    EXPECT_GT(label->getMatrix().getTrans().length(), 10.0) << c.name;
  }
  tooth->setName("teeth_UL6");

  GumJaw lower = makeGumJaw(false);
  // Two upper teeth and one lower: the flag picks the jaw, and teeth of the other jaw get no
  // label.
  const MatrixTransformList teeth = { jaw.tooth(0), lower.tooth(0), jaw.tooth(2) };
  EXPECT_EQ(geometry::createToothNumberLabels(teeth, true)->getNumChildren(), 2u);
  EXPECT_EQ(geometry::createToothNumberLabels(teeth, false)->getNumChildren(), 1u);
}

TEST(StrippingLabels, OneAlignedLabelPerValueShownFromTheThreshold)
{
  // Value i belongs to the gap between points i and i + 1, so three points serve only the first
  // two values.
  const osg::ref_ptr<osg::Vec3dArray> points =
    rowOf({ osg::Vec3d(0, 0, 10), osg::Vec3d(4, 0, 10), osg::Vec3d(8, 0, 6) });
  // New labels are appended, so value i ends up in labels[i + 1].
  std::vector<osg::ref_ptr<osgText::Text>> labels(1); // earlier entries stay in front
  const osg::ref_ptr<osg::Group> group =
    geometry::createStrippingLabels({ 0.2, 0.6, 1.0 }, points.get(), labels);
  ASSERT_EQ(group->getNumChildren(), 3u);
  ASSERT_EQ(labels.size(), 4u);

  // 0.2 is below the threshold: the label exists but has no text and stays at the origin.
  EXPECT_EQ(labels[1]->getText().createUTF8EncodedString(), "");
  EXPECT_EQ(labels[1]->getPosition(), osg::Vec3(0, 0, 0));
  // The text shows half the value, 0.6 / 2 = 0.3, and the label sits at the midpoint of (4, 0, 10)
  // and (8, 0, 6), moved by the offset.
  EXPECT_EQ(labels[2]->getText().createUTF8EncodedString(), "0.3mm");
  const osg::Vec3d mid(6, 0, 8);
  const osg::Vec3d expected = mid + geometry::strippingLabelOffset(mid);
  EXPECT_NEAR((osg::Vec3d(labels[2]->getPosition()) - expected).length(), 0.0, 1e-5);
  EXPECT_TRUE(labels[2]->getDrawMode() & osgText::Text::BOUNDINGBOX);
  // Value 2 has no second point: hidden instead of reading past the row.
  EXPECT_EQ(labels[3]->getText().createUTF8EncodedString(), "");
  EXPECT_EQ(group->getChild(2)->asGeode()->getDrawable(0), labels[3].get());
}

TEST(GumPointsNodes, StoreCopiesOfThePieceBoundaries)
{
  geometry::PieceMap pieces;
  pieces[QStringLiteral("gumsurfaceF_UR1_UR2")] = { rowOf({ { 1, 0, 0 } }),
                                                    rowOf({ { 2, 0, 0 } }) };
  pieces[QStringLiteral("gumsurfaceB_UR1_UR2")] = { rowOf({ { 3, 0, 0 } }) };
  pieces[QStringLiteral("gumsurfaceBE_UR7")] = { rowOf({ { 7, 0, 0 } }), rowOf({ { 8, 0, 0 } }) };

  const osg::ref_ptr<osg::Group> pair =
    geometry::createGumSurfacePointsNode(QStringLiteral("UR1_UR2"), pieces);
  EXPECT_EQ(pair->getName(), "gumpoints_UR1_UR2");
  const osg::Geode* geode = pair->getChild(0)->asGeode();
  ASSERT_EQ(geode->getNumDrawables(), 3u);
  // The two F rows come before the B row, and the BE piece of UR7 is left out of the pair.
  const double firstX[] = { 1, 2, 3 };
  for (unsigned int i = 0; i < 3; ++i) {
    const osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
    EXPECT_EQ(geometry->getName(), "pcd");
    // Without primitive sets the geometry only carries its points and draws nothing.
    EXPECT_EQ(geometry->getNumPrimitiveSets(), 0u);
    EXPECT_EQ(static_cast<const osg::Vec3dArray*>(geometry->getVertexArray())->front().x(),
              firstX[i]);
  }
  (*pieces[QStringLiteral("gumsurfaceF_UR1_UR2")][0])[0].x() = 99.0;
  // The source row now starts at 99, so still reading 1 proves that the node holds its own copy.
  EXPECT_EQ(
    static_cast<const osg::Vec3dArray*>(geode->getDrawable(0)->asGeometry()->getVertexArray())
      ->front()
      .x(),
    1.0);

  GumJaw jaw = makeGumJaw(true);
  std::map<int, osg::MatrixTransform*> quadrant;
  for (std::size_t i = 0; i < jaw.sets.size(); ++i) {
    const QString code = jaw.sets[i]->code;
    // The third character of the code is the key, so UR7 is stored under 7.
    if (code.startsWith(QLatin1String("UR")))
      quadrant[code.at(2).digitValue()] = jaw.tooth(i);
  }
  const osg::ref_ptr<osg::Group> edge = geometry::createGumEdgePointsNode(quadrant, pieces);
  EXPECT_EQ(edge->getName(), "gumpoints_UR7");
  EXPECT_EQ(edge->getChild(0)->asGeode()->getNumDrawables(), 2u);
  // With 7 gone, the highest key is 6. No BE piece exists for UR6, so the node takes that name but
  // its geode stays empty.
  quadrant.erase(7);
  const osg::ref_ptr<osg::Group> noEnd = geometry::createGumEdgePointsNode(quadrant, pieces);
  EXPECT_EQ(noEnd->getName(), "gumpoints_UR6");
  EXPECT_EQ(noEnd->getChild(0)->asGeode()->getNumDrawables(), 0u);
}
