/*
 * Tests the small helpers behind curves and their labels: trimming, copying and reversing point
 * rows, placing the stripping label, marking edited geometry as changed and swapping named
 * children of a group. Rows are built so that x tells a point's index, which lets the trimming and
 * copying results be read back as plain index lists. The label's offset is tested by itself with
 * fixed numbers, and the label test then uses that function for its expected position.
 */
#include "geometry/DrawableUpdate.h"
#include "geometry/copyVertexArray.h"
#include "geometry/createNamedGeometry.h"
#include "geometry/keepLeadingFraction.h"
#include "geometry/keepTrailingFraction.h"
#include "geometry/replaceNamedChild.h"
#include "geometry/reversePoints.h"
#include "geometry/updateStrippingLabel.h"

#include <osg/Geometry>
#include <osg/Group>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Points (i + 1, 0, 0) for i < count, so every point is non-zero and tells its index.
osg::ref_ptr<osg::Vec3dArray> row(std::size_t count)
{
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  for (std::size_t i = 0; i < count; ++i)
    points->push_back({ static_cast<double>(i + 1), 0, 0 });
  return points;
}

// Undoes row(): x = 1 is index 0. A missing point, stored as the zero vector, would come out as
// -1.
std::vector<int> indicesOf(const osg::Vec3dArray& points)
{
  std::vector<int> indices;
  for (const osg::Vec3d& p : points)
    indices.push_back(static_cast<int>(p.x()) - 1);
  return indices;
}

TEST(FractionTrimming, KeepsTheLeadingOrTrailingPartWithoutMissingPoints)
{
  // Zero vectors stand for missing points. The fraction is taken of the row with its gaps: 0.4 of
  // 10 reaches indices 0 to 3, and dropping 1 and 2 then leaves { 0, 3 }.
  osg::ref_ptr<osg::Vec3dArray> withGaps = row(10);
  (*withGaps)[1] = osg::Vec3d();
  (*withGaps)[2] = osg::Vec3d();

  EXPECT_EQ(indicesOf(*geometry::keepLeadingFraction(row(10), 0.4, 1)),
            (std::vector<int>{ 0, 1, 2, 3 }));
  EXPECT_EQ(indicesOf(*geometry::keepLeadingFraction(withGaps, 0.4, 1)),
            (std::vector<int>{ 0, 3 }));
  EXPECT_EQ(indicesOf(*geometry::keepLeadingFraction(row(10), 0.4, 2)), (std::vector<int>{ 0, 2 }));
  // The trailing part begins at the fraction: 0.6 of 10 is index 6, and a step of 3 from there
  // gives 6 and 9.
  EXPECT_EQ(indicesOf(*geometry::keepTrailingFraction(row(10), 0.6, 1)),
            (std::vector<int>{ 6, 7, 8, 9 }));
  EXPECT_EQ(indicesOf(*geometry::keepTrailingFraction(row(10), 0.6, 3)),
            (std::vector<int>{ 6, 9 }));
  // A null row gives an empty array, not a null one.
  EXPECT_TRUE(geometry::keepLeadingFraction(nullptr, 0.4, 1)->empty());
}

TEST(FractionTrimming, RepeatsDownToAHundredPointsAndAlwaysEnds)
{
  // 1000 -> 400 -> 160 -> 64 and 1000 -> 400 -> 160 -> 64 from the back.
  EXPECT_EQ(geometry::keepLeadingFraction(row(1000), 0.4, 1)->size(), 64u);
  // Each pass drops the first 0.6 of what is left: 600 of 1000, 240 of 400 and 96 of 160. The
  // first point kept is therefore 936, with 64 points up to 999.
  EXPECT_EQ(indicesOf(*geometry::keepTrailingFraction(row(1000), 0.6, 1)).front(), 600 + 240 + 96);
  EXPECT_EQ(geometry::keepTrailingFraction(row(1000), 0.6, 1)->size(), 64u);

  // Fractions and steps that could not shrink the row end after one pass.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // leading and trailing are the sizes expected from the two functions for the same fraction and
  // step.
  struct Case
  {
    const char* name;
    double fraction;
    int step;
    std::size_t leading;
    std::size_t trailing;
  };
  // Steps below 1 give the sizes of step 1. For 0.4 the trailing part goes 1000, 600, 360, 216,
  // 130, 78; for 0.6 the leading part goes 1000, 600, 360, 216, 129, 77. They differ because the
  // cut index is rounded down: 86.4 to 86 leaves 130, while 129.6 to 129 keeps 129. Not a number
  // counts like a fraction of 0.
  const Case cases[] = {
    { "whole row", 1.0, 1, 1000, 0 },     { "beyond the row", 1.5, 1, 1000, 0 },
    { "nothing", 0.0, 1, 0, 1000 },       { "negative", -0.5, 1, 0, 1000 },
    { "not a number", nan, 1, 0, 1000 },  { "zero step", 0.4, 0, 64, 78 },
    { "negative step", 0.6, -3, 77, 64 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(geometry::keepLeadingFraction(row(1000), c.fraction, c.step)->size(), c.leading);
    EXPECT_EQ(geometry::keepTrailingFraction(row(1000), c.fraction, c.step)->size(), c.trailing);
  }
}

TEST(PointRows, CopyAndReverse)
{
  osg::ref_ptr<osg::Geometry> stored = geometry::createNamedGeometry(row(3), "first");
  EXPECT_EQ(stored->getName(), "first");
  // The geometry is a mere store for the row: without a primitive set nothing of it is drawn.
  EXPECT_EQ(stored->getNumPrimitiveSets(), 0u);

  osg::ref_ptr<osg::Vec3dArray> copy = geometry::copyVertexArray(stored);
  // The copy must be an array of its own, or editing it would alter the stored curve.
  EXPECT_NE(copy.get(), stored->getVertexArray());
  EXPECT_EQ(indicesOf(*copy), (std::vector<int>{ 0, 1, 2 }));
  EXPECT_EQ(indicesOf(*geometry::reversePoints(copy)), (std::vector<int>{ 2, 1, 0 }));
  EXPECT_TRUE(geometry::reversePoints(osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray))->empty());

  osg::ref_ptr<osg::Geometry> drawn = new osg::Geometry;
  // Vertices in floats are not a stored row, which is held in doubles; they give an empty copy, as
  // does a null geometry.
  drawn->setVertexArray(new osg::Vec3Array(3));
  EXPECT_TRUE(geometry::copyVertexArray(drawn)->empty());
  EXPECT_TRUE(geometry::copyVertexArray(nullptr)->empty());
}

TEST(UpdateStrippingLabel, ShowsHalfTheAmountFromThreshold)
{
  // Curve points (0, 4, 10) and (2, 4, 10) of an upper arch: midpoint (1, 4, 10).
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  points->push_back({ 0, 4, 10 });
  points->push_back({ 2, 4, 10 });
  const osg::Vec3d middle(1, 4, 10);
  const osg::Vec3d shown = middle + geometry::strippingLabelOffset(middle);

  struct Case
  {
    double amount;
    const char* text;
  };
  // Half the amount is shown with one decimal: 0.6 gives 0.3mm, and 0.3 gives 0.1mm because its
  // half, as a double, lies just below 0.15. Below 0.3 there is no text.
  for (const Case& c :
       { Case{ 0.29, "" }, Case{ 0.3, "0.1mm" }, Case{ 0.6, "0.3mm" }, Case{ 1.0, "0.5mm" } }) {
    SCOPED_TRACE(c.amount);
    std::vector<osg::ref_ptr<osgText::Text>> labels{ new osgText::Text };
    // An old text shows whether a label under the threshold is really cleared.
    labels[0]->setText("old");
    geometry::updateStrippingLabel(0, points, labels, { c.amount });
    EXPECT_EQ(labels[0]->getText().createUTF8EncodedString(), c.text);
    const bool visible = *c.text != '\0';
    // A label without text goes back to the origin. The tolerance allows for the label keeping its
    // position in floats.
    EXPECT_NEAR((osg::Vec3d(labels[0]->getPosition()) - (visible ? shown : osg::Vec3d())).length(),
                0.0, 1e-5);
    // The draw mode is a set of bits, so the frame is tested by its own bit; it must go away
    // together with the text.
    EXPECT_EQ((labels[0]->getDrawMode() & osgText::Text::BOUNDINGBOX) != 0, visible);
  }

  // Indices outside any of the lists leave the label alone.
  std::vector<osg::ref_ptr<osgText::Text>> labels{ new osgText::Text, new osgText::Text };
  labels[1]->setText("kept");
  // Index 1 has a label and an amount, but the row holds just one pair of points; 2 is past the
  // labels too.
  for (int index : { -1, 1, 2 }) {
    geometry::updateStrippingLabel(index, points, labels, { 0.8, 0.8 });
    EXPECT_EQ(labels[1]->getText().createUTF8EncodedString(), "kept");
  }
}

// A label beside its gap covered both crowns: it goes out of the arch and onto the gum.
TEST(UpdateStrippingLabel, TheLabelGoesBeyondBothCrowns)
{
  // The offset is 6 outward in the XZ plane and 7 in y, toward the side on which the middle lies.
  // For (18, -3, -24) the XZ length is 30 and the direction (0.6, -0.8), which gives 3.6 and -4.8,
  // with -7 in y. At y = 0 the vertical part falls away, and at the origin there is no direction
  // to follow.
  const struct
  {
    const char* gap;
    osg::Vec3d middle, offset;
  } cases[] = {
    { "upper incisors, out along +Z and up", { 0, 4, 20 }, { 0, 7, 6 } },
    { "lower molars, out in XZ and down", { 18, -3, -24 }, { 3.6, -7, -4.8 } },
    { "on the occlusal plane, out only", { -3, 0, 4 }, { -3.6, 0, 4.8 } },
    { "at the origin, nowhere to go", { 0, 0, 0 }, { 0, 0, 0 } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    EXPECT_NEAR((geometry::strippingLabelOffset(c.middle) - c.offset).length(), 0.0, 1e-9);
  }
}

TEST(DrawableUpdate, DirtiesEditedArraysAndBound)
{
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array(2);
  osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(2);
  osg::ref_ptr<osg::Geometry> curve = new osg::Geometry;
  curve->setVertexArray(vertices);
  curve->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
  curve->addPrimitiveSet(new osg::DrawArrays(GL_LINE_STRIP, 0, 2));
  // Has the bound computed and kept before the edit; otherwise the later query would compute it
  // anew and prove nothing about the update.
  curve->getBound();
  const unsigned int vertexCount = vertices->getModifiedCount();
  const unsigned int normalCount = normals->getModifiedCount();

  osg::ref_ptr<DrawableUpdate> update = new DrawableUpdate(1);
  (*vertices)[1].set(0, 0, 4);
  // Writing through the array's elements tells OSG nothing, so it is the update that must raise
  // the modified counts and drop the kept bound. With vertices at z = 0 and z = 4 the centre moves
  // from 0 to 2.
  update->update(nullptr, curve);
  EXPECT_GT(vertices->getModifiedCount(), vertexCount);
  EXPECT_GT(normals->getModifiedCount(), normalCount);
  EXPECT_FLOAT_EQ(curve->getBound().center().z(), 2.0f);
  // A null drawable has to be passed over without a crash.
  update->update(nullptr, nullptr);
}

TEST(ReplaceNamedChild, ReplacesEverySameNamedChildOrAppends)
{
  osg::ref_ptr<osg::Group> group = new osg::Group;
  for (const char* name : { "a", "b", "a" }) {
    osg::ref_ptr<osg::Node> child = new osg::Node;
    child->setName(name);
    group->addChild(child);
  }
  osg::Node* b = group->getChild(1);

  osg::ref_ptr<osg::Node> newA = new osg::Node;
  // One node takes both places of the name, so it is in the group twice, and b keeps its position
  // between them. The node came without a name and is given the one it replaces.
  geometry::replaceNamedChild("a", newA, group);
  ASSERT_EQ(group->getNumChildren(), 3u);
  EXPECT_EQ(group->getChild(0), newA.get());
  EXPECT_EQ(group->getChild(1), b);
  EXPECT_EQ(group->getChild(2), newA.get());
  EXPECT_EQ(newA->getName(), "a");

  osg::ref_ptr<osg::Node> c = new osg::Node;
  geometry::replaceNamedChild("c", c, group);
  ASSERT_EQ(group->getNumChildren(), 4u);
  EXPECT_EQ(group->getChild(3), c.get());
}

} // namespace
