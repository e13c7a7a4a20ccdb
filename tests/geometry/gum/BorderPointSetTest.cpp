/*
 * Checks how the border rows of one tooth are read from a scene group, placed and written back. A
 * set keeps two copies of its four rows: the stored ones stay as read, and transform() makes the
 * working ones from them with the matrix it is given. The constructor does the same with the
 * tooth's own matrix. Input that fails a check leaves the rows empty and isValid() false, and
 * createBorderPointsNode() turns a set back into a group the constructor can read.
 */
#include "gumFixtures.h"

#include "geometry/gum/createBorderPointsNode.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

void expectRowsEqual(const osg::Vec3dArray& actual, const osg::Vec3dArray& expected)
{
  // Different sizes end this helper at once, so the loop cannot index past the shorter array.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(actual[i], expected[i]) << "point " << i;
}

// One way to spoil a border group, with the words printed when its check fails.
struct Damage
{
  const char* what;
  std::function<void(osg::Group&)> apply;
};

osg::Vec3dArray* row(osg::Group& group, unsigned int index)
{
  // The cast is right only while the row is in double precision, so the single-precision case
  // replaces its array without this helper.
  return static_cast<osg::Vec3dArray*>(
    group.getChild(0)->asGeode()->getDrawable(index)->asGeometry()->getVertexArray());
}

} // namespace

TEST(BorderPointSet, ReadsTheGroupAndPlacesWorkingRowsByTheToothMatrix)
{
  GumJaw jaw = makeGumJaw(true);
  BorderPointSet& set = *jaw.sets.front();
  ASSERT_TRUE(set.isValid());
  EXPECT_EQ(set.code, QStringLiteral("UL7"));
  EXPECT_DOUBLE_EQ(set.borderScale, 1.15);
  for (std::size_t i = 0; i < 4; ++i)
    expectRowsEqual(*set.workingArrays[i], *set.storedArrays[i]);

  // A tooth that is already moved places the working rows at construction.
  const osg::Matrixd moved =
    osg::Matrixd::rotate(0.2, osg::Vec3d(0, 1, 0)) * osg::Matrixd::translate(1.0, -0.5, 2.0);
  set.toothNode->setMatrix(moved);
  BorderPointSet placed(borderGroupOf(jaw.dentition, set.code), set.toothNode);
  // Putting the tooth back after construction must not touch the working rows, which are already
  // placed.
  set.toothNode->setMatrix(osg::Matrixd::identity());
  ASSERT_TRUE(placed.isValid());
  EXPECT_EQ(placed.workingArrays[BorderPointSet::Third]->at(4),
            set.storedArrays[BorderPointSet::Third]->at(4) * moved);
  // Control points stay in the scanned position.
  EXPECT_EQ(placed.marginFront, set.marginFront);
}

TEST(BorderPointSet, TransformReplacesTheLastPlacementAndDividesByW)
{
  GumJaw jaw = makeGumJaw(true);
  BorderPointSet& set = *jaw.sets.at(3);
  set.transform(osg::Matrixd::translate(5.0, 0.0, 0.0));
  set.transform(osg::Matrixd::translate(0.0, 1.0, 0.0));
  const osg::Vec3d stored = set.storedArrays[BorderPointSet::First]->at(0);
  // The two moves do not add up: the result is stored + (0, 1, 0), not stored + (5, 1, 0).
  EXPECT_EQ(set.workingArrays[BorderPointSet::First]->at(0), stored + osg::Vec3d(0, 1, 0));

  osg::Matrixd projective;
  projective(3, 3) = 2.0; // w = 2 for every point
  set.transform(projective);
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(set.workingArrays[i]->size(), set.storedArrays[i]->size());
    // A point (4, 6, 2) with w = 2 lands on (2, 3, 1), half of the stored one.
    EXPECT_EQ(set.workingArrays[i]->back(), set.storedArrays[i]->back() * 0.5);
  }
}

// Border groups come from case files: a damaged one is refused for its tooth only.
TEST(BorderPointSet, RefusesDamagedBorderGroups)
{
  const Damage damages[] = {
    { "no geode", [](osg::Group& g) { g.removeChildren(0, g.getNumChildren()); } },
    { "three rows", [](osg::Group& g) { g.getChild(0)->asGeode()->removeDrawables(3, 1); } },
    { "single-precision row",
      [](osg::Group& g) {
        g.getChild(0)->asGeode()->getDrawable(1)->asGeometry()->setVertexArray(
          new osg::Vec3Array(30));
      } },
    { "short row", [](osg::Group& g) { row(g, 2)->resize(2); } },
    { "coincident points", [](osg::Group& g) { (*row(g, 0))[6] = (*row(g, 0))[5]; } },
    { "not finite", [](osg::Group& g) { (*row(g, 3))[1].y() = std::nan(""); } },
  };
  for (const Damage& damage : damages) {
    // A new jaw each time, so that the damages cannot add up.
    GumJaw jaw = makeGumJaw(true);
    osg::MatrixTransform* tooth = jaw.tooth(2);
    const osg::ref_ptr<osg::Group> group = geometry::createBorderPointsNode(*jaw.sets.at(2));
    damage.apply(*group);
    BorderPointSet set(group.get(), tooth);
    EXPECT_FALSE(set.isValid()) << damage.what;
    for (std::size_t i = 0; i < 4; ++i) {
      // The arrays exist but hold nothing, so a loop over the rows of a refused set simply does no
      // work.
      EXPECT_TRUE(set.storedArrays[i]->empty()) << damage.what;
      EXPECT_TRUE(set.workingArrays[i]->empty()) << damage.what;
    }
    set.transform(osg::Matrixd::translate(1, 2, 3)); // still harmless
  }
}

TEST(BorderPointSet, RefusesAToothWithoutGumReferenceData)
{
  GumJaw jaw = makeGumJaw(true);
  osg::Group* group = borderGroupOf(jaw.dentition, jaw.sets.at(1)->code);
  osg::MatrixTransform* tooth = jaw.tooth(1);
  tooth->setDescriptions({}); // every control point reads as (0, 0, 0)
  EXPECT_FALSE(BorderPointSet(group, tooth).isValid());
  EXPECT_FALSE(BorderPointSet(group, nullptr).isValid());
}

TEST(BorderPointSet, StoredNodeReadsBackToTheSameSet)
{
  GumJaw jaw = makeGumJaw(false);
  const BorderPointSet& original = *jaw.sets.at(5);
  // The tooth's move must not get into the written rows, which have to equal the stored ones.
  original.toothNode->setMatrix(osg::Matrixd::translate(0.5, 0.0, 0.0));
  const osg::ref_ptr<osg::Group> node = geometry::createBorderPointsNode(original);
  EXPECT_EQ(node->getName(), "borderpoints_" + original.code.toStdString());
  const osg::Geode* geode = node->getChild(0)->asGeode();
  ASSERT_NE(geode, nullptr);
  const char* names[] = { "first", "second", "third", "fouth" };
  for (unsigned int i = 0; i < 4; ++i)
    EXPECT_EQ(geode->getDrawable(i)->getName(), names[i]);

  BorderPointSet reread(node.get(), original.toothNode);
  ASSERT_TRUE(reread.isValid());
  for (std::size_t i = 0; i < 4; ++i) {
    expectRowsEqual(*reread.storedArrays[i], *original.storedArrays[i]);
    // Shared arrays would let a change in one set reach the other.
    EXPECT_NE(reread.storedArrays[i].get(), original.storedArrays[i].get()) << "a copy";
  }
}
