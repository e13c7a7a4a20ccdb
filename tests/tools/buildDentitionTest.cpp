/*
 * Checks the generated dentition scene: names and order, crown meshes, the descriptions stored on
 * the teeth, the border point loops, the gum columns, repeatability, the malocclusion, and
 * variants with teeth left out. The fixture's tests share one dentition built with the default
 * options and only read it; tests that need other options build their own. The helpers reach into
 * the scene by fixed child and drawable positions, so they depend on the structure that the first
 * test asserts. Teeth and border groups are paired by the three-character code that ends their
 * node names.
 */
#include "tools/dentition/buildDentition.h"

#include "geometry/descriptionPoint.h"
#include "geometry/exceedsMoveLimit.h"
#include "geometry/toothFrame.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using dentition::buildDentition;
using dentition::Dentition;
using dentition::DentitionOptions;

// Compared letter by letter with the names of the generated geometries, so the spelling must stay
// the same as the builder's.
const std::vector<std::string> borderArrayNames = { "first", "second", "third", "fouth" };
// Scale about the tooth's centre that gives the second point of a gum column; description 18 of
// each tooth is expected to hold the same value as text.
constexpr double borderScale = 1.15;

std::string codeOf(const osg::Node& node)
{
  // Both "teeth_UL7" and "borderpoints_UL7" give "UL7". The name must have at least three
  // characters.
  return node.getName().substr(node.getName().size() - 3);
}

const osg::Geometry& crownOf(const osg::MatrixTransform& tooth)
{
  // The reference points into the node and lives no longer than it does. The tooth must have a
  // geode with a geometry as its first drawable.
  return *tooth.getChild(0)->asGeode()->getDrawable(0)->asGeometry();
}

// The four border arrays of a group in stored order: first, second, third, fouth.
std::vector<const osg::Vec3dArray*> borderArrays(const osg::Group& group)
{
  std::vector<const osg::Vec3dArray*> arrays;
  const osg::Geode* geode = group.getChild(0)->asGeode();
  // A vertex array of another type is stored as null, so the positions still match the four names;
  // the loop test asserts that no entry is null.
  for (unsigned i = 0; i < geode->getNumDrawables(); ++i)
    arrays.push_back(
      dynamic_cast<const osg::Vec3dArray*>(geode->getDrawable(i)->asGeometry()->getVertexArray()));
  return arrays;
}

std::vector<osg::Vec3d> reversed(const osg::Vec3dArray& a)
{
  return { a.rbegin(), a.rend() };
}

// Smallest distance between consecutive points of a polyline.
double shortestStep(const std::vector<osg::Vec3d>& points)
{
  // With fewer than two points this start value is returned, and it passes any lower limit;
  // callers that care check the size themselves.
  double shortest = 1e9;
  for (std::size_t i = 1; i < points.size(); ++i)
    shortest = std::min(shortest, (points[i] - points[i - 1]).length());
  return shortest;
}

std::vector<std::string> toothCodes(const Dentition& d)
{
  std::vector<std::string> codes;
  for (const auto& tooth : d.teeth)
    codes.push_back(codeOf(*tooth));
  return codes;
}

std::vector<std::string> borderCodes(const Dentition& d)
{
  std::vector<std::string> codes;
  for (const auto& group : d.borderGroups)
    codes.push_back(codeOf(*group));
  return codes;
}

// Builds codes in the order of the digits: "UL" with 3, 2, 1 gives UL3, UL2, UL1.
std::vector<std::string> codes(const std::string& quadrant, std::vector<int> digits)
{
  std::vector<std::string> result;
  for (const int digit : digits)
    result.push_back(quadrant + std::to_string(digit));
  return result;
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts)
{
  std::vector<std::string> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Builds the default dentition once for the whole suite, as its tests do not change it. full() may
// be used only between the suite's set-up and tear-down, when the pointer is set.
class BuildDentitionTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_full = new Dentition(buildDentition()); }
  static void TearDownTestSuite()
  {
    delete s_full;
    s_full = nullptr;
  }
  static const Dentition& full() { return *s_full; }

  // Border groups of one jaw in border order, with the tooth node of each.
  static std::vector<std::pair<const osg::Group*, const osg::MatrixTransform*>> jaw(char letter)
  {
    // Looked up by code and not by position, because the lower jaw's border groups run the
    // opposite way to its teeth.
    std::map<std::string, const osg::MatrixTransform*> teeth;
    for (const auto& tooth : full().teeth)
      teeth[codeOf(*tooth)] = tooth.get();
    std::vector<std::pair<const osg::Group*, const osg::MatrixTransform*>> result;
    // The code starts with the jaw letter, U or L. A group without a tooth of the same code makes
    // at() throw, so the mismatch fails the test and no null pointer gets out.
    for (const auto& group : full().borderGroups)
      if (codeOf(*group)[0] == letter)
        result.emplace_back(group.get(), teeth.at(codeOf(*group)));
    return result;
  }

private:
  static Dentition* s_full;
};

Dentition* BuildDentitionTest::s_full = nullptr;

TEST_F(BuildDentitionTest, NamesTeethAndBorderGroupsInTheScenesOrders)
{
  const std::vector<std::string> expectedTeeth =
    concat({ codes("UL", { 7, 6, 5, 4, 3, 2, 1 }), codes("UR", { 1, 2, 3, 4, 5, 6, 7 }),
             codes("LL", { 7, 6, 5, 4, 3, 2, 1 }), codes("LR", { 1, 2, 3, 4, 5, 6, 7 }) });
  // The upper jaw has the same order in both lists. In the lower jaw the teeth run from LL7 to LR7
  // but the border groups from LR7 to LL7, so that the borders go round both jaws as one circuit.
  const std::vector<std::string> expectedBorders =
    concat({ codes("UL", { 7, 6, 5, 4, 3, 2, 1 }), codes("UR", { 1, 2, 3, 4, 5, 6, 7 }),
             codes("LR", { 7, 6, 5, 4, 3, 2, 1 }), codes("LL", { 1, 2, 3, 4, 5, 6, 7 }) });
  EXPECT_EQ(toothCodes(full()), expectedTeeth);
  EXPECT_EQ(borderCodes(full()), expectedBorders);
  for (const auto& tooth : full().teeth) {
    EXPECT_EQ(tooth->getName(), "teeth_" + codeOf(*tooth));
    // With an identity matrix the crown's vertices are already in scene coordinates, so later
    // tests can compare them with the described points directly.
    EXPECT_TRUE(tooth->getMatrix().isIdentity());
    EXPECT_EQ(tooth->getNodeMask(), 1u);
    // Asserted, not just expected: the lines below would reach into a child that is not there.
    ASSERT_EQ(tooth->getNumChildren(), 1u);
    ASSERT_NE(tooth->getChild(0)->asGeode(), nullptr);
    EXPECT_EQ(tooth->getChild(0)->asGeode()->getNumDrawables(), 1u);
    EXPECT_EQ(crownOf(*tooth).getColorArray(), nullptr);
    EXPECT_EQ(tooth->getChild(0)->getStateSet(), nullptr);
  }
  for (const auto& group : full().borderGroups) {
    EXPECT_EQ(group->getName(), "borderpoints_" + codeOf(*group));
    ASSERT_EQ(group->getNumChildren(), 1u);
    const osg::Geode* geode = group->getChild(0)->asGeode();
    ASSERT_NE(geode, nullptr);
    ASSERT_EQ(geode->getNumDrawables(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
      const osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
      ASSERT_NE(geometry, nullptr);
      EXPECT_EQ(geometry->getName(), borderArrayNames[i]);
      // Without primitive sets nothing is drawn; these geometries just carry points.
      EXPECT_EQ(geometry->getNumPrimitiveSets(), 0u);
      EXPECT_NE(dynamic_cast<const osg::Vec3dArray*>(geometry->getVertexArray()), nullptr);
    }
  }
}

// Every directed edge must occur once and its reverse once: a closed 2-manifold with one
// consistent winding, whose positive signed volume then means the faces point outwards.
TEST_F(BuildDentitionTest, CrownsAreClosedOutwardFacingMeshes)
{
  for (const auto& tooth : full().teeth) {
    SCOPED_TRACE(tooth->getName());
    const osg::Geometry& crown = crownOf(*tooth);
    const auto* vertices = dynamic_cast<const osg::Vec3Array*>(crown.getVertexArray());
    const auto* normals = dynamic_cast<const osg::Vec3Array*>(crown.getNormalArray());
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->size(), vertices->size());
    ASSERT_EQ(crown.getNumPrimitiveSets(), 1u);
    const auto* triangles = dynamic_cast<const osg::DrawElementsUInt*>(crown.getPrimitiveSet(0));
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->getMode(), static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_LE(triangles->size() / 3, 4000u);

    // Counts directed edges. Triangle 0, 1, 2 adds 0-1, 1-2 and 2-0, and the neighbour across the
    // first edge must add 1-0.
    std::map<std::pair<unsigned, unsigned>, int> edges;
    double volume = 0.0;
    double smallestArea = 1e9;
    for (std::size_t t = 0; t + 2 < triangles->size(); t += 3) {
      const unsigned i[3] = { (*triangles)[t], (*triangles)[t + 1], (*triangles)[t + 2] };
      for (int k = 0; k < 3; ++k)
        ++edges[{ i[k], i[(k + 1) % 3] }];
      const osg::Vec3d a = (*vertices)[i[0]], b = (*vertices)[i[1]], c = (*vertices)[i[2]];
      // Signed volume of the tetrahedron between the origin and the face; * is the dot product and
      // ^ the cross product. Over a closed mesh the parts outside the crown cancel out, so the
      // place of the origin does not matter.
      volume += a * (b ^ c) / 6.0;
      smallestArea = std::min(smallestArea, ((b - a) ^ (c - a)).length() / 2.0);
      const osg::Vec3d faceNormal = (b - a) ^ (c - a);
      // The stored normal must lie on the outer side of the face; the triangle's first vertex
      // stands for all three.
      EXPECT_GT(faceNormal * osg::Vec3d((*normals)[i[0]]), 0.0);
    }
    int badEdges = 0;
    // A hole leaves an edge without its reverse, and a flipped triangle repeats an edge its
    // neighbour already has. They are counted first, so a broken mesh gives one failure and not
    // thousands.
    for (const auto& [edge, count] : edges)
      if (count != 1 || edges.count({ edge.second, edge.first }) != 1)
        ++badEdges;
    EXPECT_EQ(badEdges, 0);
    // Rules out triangles collapsed to a line or a point, which have no usable normal.
    EXPECT_GT(smallestArea, 1e-6);

    // Between a third and the whole of the crown's bounding block.
    const double width = std::stod(tooth->getDescription(9));
    const osg::BoundingBox box = crown.getBoundingBox();
    const double block =
      (box.xMax() - box.xMin()) * (box.yMax() - box.yMin()) * (box.zMax() - box.zMin());
    EXPECT_GT(volume, block / 3.0);
    EXPECT_LT(volume, block);
    // A lower limit that does not depend on the bounding box: a crown 10 mm wide must hold more
    // than 300 cubic millimetres.
    EXPECT_GT(volume, 0.3 * width * width * width);
  }
}

TEST_F(BuildDentitionTest, DescriptionsGiveRightHandedFramesAlongTheArch)
{
  std::map<char, double> anterior = { { 'U', 0.0 }, { 'L', 0.0 } };
  // Copied while both jaws are still at zero, so each sum starts from the same state.
  std::map<char, double> total = anterior;
  const auto& teeth = full().teeth;
  for (std::size_t k = 0; k < teeth.size(); ++k) {
    const osg::MatrixTransform& tooth = *teeth[k];
    SCOPED_TRACE(tooth.getName());
    ASSERT_EQ(tooth.getNumDescriptions(), 19u);
    // Points are stored as text with three parts split by slashes. Entries 9, 10 and 18 are left
    // out; 9 and 18 are single numbers.
    for (const int point : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17 })
      EXPECT_EQ(QString::fromStdString(tooth.getDescription(point)).split('/').size(), 3);
    EXPECT_EQ(tooth.getDescription(18), "1.150000");

    // The axes are read from the matrix rows, as OSG multiplies row vectors from the left.
    const osg::Matrixd frame = geometry::toothFrame(&tooth);
    const osg::Vec3d x(frame(0, 0), frame(0, 1), frame(0, 2));
    const osg::Vec3d y(frame(1, 0), frame(1, 1), frame(1, 2));
    const osg::Vec3d z(frame(2, 0), frame(2, 1), frame(2, 2));
    EXPECT_NEAR(x.length(), 1.0, 1e-6);
    // In a left-handed frame x ^ y would point along -z and the difference would be about 2 long.
    EXPECT_NEAR(((x ^ y) - z).length(), 0.0, 1e-5);
    // For a unit axis this allows a tilt of about 18 degrees from the vertical.
    EXPECT_GT(y.y(), 0.95) << "Y is up for both jaws";
    // Z faces out: the facial margin point lies outside the lingual one.
    const osg::Vec3d front = geometry::descriptionPoint(&tooth, 7);
    const osg::Vec3d back = geometry::descriptionPoint(&tooth, 6);
    EXPECT_GT(z * (front - back), 3.0);
    // X runs along the arch towards the UR7/LR7 end, the order the teeth are listed in.
    const osg::Vec3d centre = geometry::descriptionPoint(&tooth, 8);
    // "teeth_" has six characters, so index 6 is the jaw letter and index 8 the digit. Comparing
    // the letters leaves out the step from UR7 to LL7, which does not follow an arch.
    if (k + 1 < teeth.size() && tooth.getName()[6] == teeth[k + 1]->getName()[6]) {
      EXPECT_GT(x * (geometry::descriptionPoint(teeth[k + 1].get(), 8) - centre), 4.0);
    }

    // Description 8 must be the centre of the crown's bound, the point that the gum column test
    // scales about.
    const osg::Vec3d boundCentre = tooth.getChild(0)->getBound().center();
    EXPECT_NEAR((centre - boundCentre).length(), 0.0, 1e-5);
    const char jawLetter = tooth.getName()[6];
    const double width = std::stod(tooth.getDescription(9));
    total[jawLetter] += width;
    // Digits 1 to 3 on both sides make six anterior teeth in each jaw; all fourteen go into the
    // total.
    if (tooth.getName()[8] <= '3')
      anterior[jawLetter] += width;
  }
  // The sizes of the case's Bolton ratios (77.78 % anterior, 95.50 % overall).
  EXPECT_DOUBLE_EQ(anterior['U'], 45.0);
  // 35 / 45 gives the 77.78 % and 106 / 111 the 95.50 %.
  EXPECT_DOUBLE_EQ(anterior['L'], 35.0);
  EXPECT_DOUBLE_EQ(total['U'], 111.0);
  EXPECT_DOUBLE_EQ(total['L'], 106.0);
}

TEST_F(BuildDentitionTest, BorderArraysFormGapFreeLoopsWithoutRepeatedPoints)
{
  for (const char jawLetter : { 'U', 'L' }) {
    SCOPED_TRACE(std::string(1, jawLetter));
    const auto sets = jaw(jawLetter);
    ASSERT_EQ(sets.size(), 14u);
    // The facial and lingual lines of the whole jaw, joined from tooth to tooth in border order.
    std::vector<osg::Vec3d> frontList, backList;
    for (std::size_t k = 0; k < sets.size(); ++k) {
      const auto arrays = borderArrays(*sets[k].first);
      const osg::MatrixTransform& tooth = *sets[k].second;
      SCOPED_TRACE(tooth.getName());
      for (const osg::Vec3dArray* array : arrays) {
        ASSERT_NE(array, nullptr);
        EXPECT_GT(array->size(), 20u);
        // A repeated point would give a step of 0.
        EXPECT_GT(shortestStep({ array->begin(), array->end() }), 0.05);
        // A default-constructed point is the origin, so an entry that was never filled in would
        // show here.
        for (const osg::Vec3d& p : *array)
          EXPECT_NE(p, osg::Vec3d());
      }
      // The margin points are the first points of "first" (facial) and "third" (lingual).
      EXPECT_NEAR(((*arrays[0])[0] - geometry::descriptionPoint(&tooth, 7)).length(), 0.0, 1e-5);
      EXPECT_NEAR(((*arrays[2])[0] - geometry::descriptionPoint(&tooth, 6)).length(), 0.0, 1e-5);

      // Each of the 13 pairs of neighbours adds "first" of this tooth and "second" of the next to
      // the front line, and the reversed "fouth" of this one and "third" of the next to the back
      // line.
      if (k + 1 < sets.size()) {
        const auto next = borderArrays(*sets[k + 1].first);
        frontList.insert(frontList.end(), arrays[0]->begin(), arrays[0]->end());
        frontList.insert(frontList.end(), next[1]->begin(), next[1]->end());
        for (const auto& part : { reversed(*arrays[3]), reversed(*next[2]) })
          backList.insert(backList.end(), part.begin(), part.end());
        // Compares each point of this tooth's four arrays with each point of the next tooth's
        // four.
        double gap = 1e9;
        for (const osg::Vec3dArray* a : arrays)
          for (const osg::Vec3dArray* b : next)
            for (const osg::Vec3d& p : *a)
              for (const osg::Vec3d& q : *b)
                gap = std::min(gap, (p - q).length());
        // The papillae of neighbours meet under their contact, a few hundredths of a
        // millimetre apart, but never touch.
        EXPECT_GE(gap, 0.04) << "cervical loops of neighbours must stay apart";
      }
    }
    // The joined lines also show a point repeated where two arrays meet, which the check of single
    // arrays cannot see.
    EXPECT_GT(shortestStep(frontList), 0.05);
    EXPECT_GT(shortestStep(backList), 0.05);

    // The pairs above leave out "second" and "third" of the first tooth and "first" and "fouth" of
    // the last. These close the loop at its two ends, and the neighbouring end points of the front
    // and back lines are added so that the joints are measured too.
    const auto first = borderArrays(*sets.front().first);
    const auto last = borderArrays(*sets.back().first);
    std::vector<osg::Vec3d> beginLine = { backList.front() };
    beginLine.insert(beginLine.end(), first[2]->begin(), first[2]->end());
    beginLine.insert(beginLine.end(), first[1]->begin(), first[1]->end());
    beginLine.push_back(frontList.front());
    std::vector<osg::Vec3d> endLine = { frontList.back() };
    endLine.insert(endLine.end(), last[0]->begin(), last[0]->end());
    endLine.insert(endLine.end(), last[3]->begin(), last[3]->end());
    endLine.push_back(backList.back());
    EXPECT_GT(shortestStep(beginLine), 0.05);
    EXPECT_GT(shortestStep(endLine), 0.05);
  }
}

// A gum column runs margin -> scaled margin -> ring 1 -> ring 2 -> base and must go steadily
// rootward; the base lies on one level per jaw, 10 mm beyond the farthest margin point.
TEST_F(BuildDentitionTest, GumColumnsRunRootwardToOneBaseLevel)
{
  for (const char jawLetter : { 'U', 'L' }) {
    // Upper roots point towards +Y and lower ones towards -Y; with this sign, rootward is positive
    // in both jaws. A lower step from y = -5 to y = -7 gives (-7 + 5) * -1 = 2.
    const double rootward = jawLetter == 'U' ? 1.0 : -1.0;
    double farthestMargin = -1e9;
    // Levels are kept as text with six decimals, so smaller rounding differences do not count as
    // separate levels.
    std::set<std::string> baseLevels;
    for (const auto& [group, tooth] : jaw(jawLetter)) {
      SCOPED_TRACE(tooth->getName());
      const osg::Vec3d centre = geometry::descriptionPoint(tooth, 8);
      // Description numbers of the facial column, then of the lingual one, each from margin to
      // base.
      for (const auto& [margin, ring1, ring2, base] :
           { std::array<int, 4>{ 7, 17, 12, 14 }, std::array<int, 4>{ 6, 16, 11, 13 } }) {
        const osg::Vec3d m = geometry::descriptionPoint(tooth, margin);
        // The second entry scales the margin about the tooth's centre: a margin 4 mm above the
        // centre moves to 4.6 mm.
        const std::vector<double> column = {
          m.y(),
          (centre + (m - centre) * borderScale).y(),
          geometry::descriptionPoint(tooth, ring1).y(),
          geometry::descriptionPoint(tooth, ring2).y(),
          geometry::descriptionPoint(tooth, base).y(),
        };
        for (std::size_t i = 1; i < column.size(); ++i)
          EXPECT_GT((column[i] - column[i - 1]) * rootward, 0.1) << "column point " << i;
        // Multiplied by the sign as well, so the largest value is the farthest margin in either
        // jaw.
        farthestMargin = std::max(farthestMargin, m.y() * rootward);
        baseLevels.insert(
          QString::number(geometry::descriptionPoint(tooth, base).y(), 'f', 6).toStdString());
      }
      // Description 15 has no column of its own but must lie level with the facial base.
      EXPECT_NEAR(geometry::descriptionPoint(tooth, 15).y(),
                  geometry::descriptionPoint(tooth, 14).y(), 1e-9);
    }
    ASSERT_EQ(baseLevels.size(), 1u);
    // With the farthest upper margin at y = 6 the base lies at 16; in the lower jaw -6 gives -16,
    // which the sign turns into 16 again.
    EXPECT_NEAR(std::stod(*baseLevels.begin()) * rootward, farthestMargin + 10.0, 1e-5);
  }
}

// Compares descriptions, crown vertices and border points exactly, with no tolerance. The sizes
// are compared first, so indexing the second scene is valid, and std::equal with both ends given
// also finds arrays of different length. The casts rely on the array types that the fixture's
// tests check.
bool sameScene(const Dentition& a, const Dentition& b)
{
  if (a.teeth.size() != b.teeth.size() || a.borderGroups.size() != b.borderGroups.size())
    return false;
  for (std::size_t k = 0; k < a.teeth.size(); ++k) {
    if (a.teeth[k]->getDescriptions() != b.teeth[k]->getDescriptions())
      return false;
    const auto& va = *static_cast<const osg::Vec3Array*>(crownOf(*a.teeth[k]).getVertexArray());
    const auto& vb = *static_cast<const osg::Vec3Array*>(crownOf(*b.teeth[k]).getVertexArray());
    if (!std::equal(va.begin(), va.end(), vb.begin(), vb.end()))
      return false;
  }
  for (std::size_t k = 0; k < a.borderGroups.size(); ++k) {
    const auto arraysA = borderArrays(*a.borderGroups[k]);
    const auto arraysB = borderArrays(*b.borderGroups[k]);
    for (std::size_t i = 0; i < arraysA.size(); ++i)
      if (!std::equal(arraysA[i]->begin(), arraysA[i]->end(), arraysB[i]->begin(),
                      arraysB[i]->end()))
        return false;
  }
  return true;
}

TEST_F(BuildDentitionTest, SameOptionsGiveTheSameSceneToTheBit)
{
  EXPECT_TRUE(sameScene(full(), buildDentition()));
  DentitionOptions otherSeed;
  otherSeed.seed = 7u;
  // Guards against a seed that has no effect, which the check above would not notice.
  EXPECT_FALSE(sameScene(full(), buildDentition(otherSeed)));
}

// The malocclusion moves a few teeth, mildly: every one of them can be put back within the
// movement limits, and every other tooth stays exactly where the ideal arch puts it.
TEST_F(BuildDentitionTest, MalocclusionDisplacesAFewTeethMildly)
{
  // The full list of teeth expected to move; a change to the builder's malocclusion has to be
  // repeated here.
  const std::set<std::string> displaced = { "LR1", "LL1", "LR2", "LL2", "UR2", "LR3", "UL4" };
  DentitionOptions idealOptions;
  idealOptions.malocclusion = false;
  const Dentition ideal = buildDentition(idealOptions);
  ASSERT_EQ(ideal.teeth.size(), full().teeth.size());
  for (std::size_t k = 0; k < ideal.teeth.size(); ++k) {
    const osg::MatrixTransform& tooth = *full().teeth[k];
    const std::string code = codeOf(tooth);
    SCOPED_TRACE(code);
    // at() throws for an unknown code, so the map needs an entry for each tooth, with identity for
    // those that stay in place.
    EXPECT_TRUE(ideal.perturbations.at(code).isIdentity());
    const auto& perturbation = full().perturbations.at(code);
    if (displaced.count(code) == 0) {
      EXPECT_TRUE(perturbation.isIdentity());
      // The descriptions are compared as text, so even a change in the last written decimal counts
      // as a move.
      EXPECT_EQ(tooth.getDescriptions(), ideal.teeth[k]->getDescriptions());
      continue;
    }
    EXPECT_FALSE(perturbation.isIdentity());
    // The scanned crown is the ideal one carried by the perturbation.
    const osg::Vec3d carried =
      geometry::descriptionPoint(ideal.teeth[k].get(), 4) * perturbation.matrix();
    EXPECT_NEAR((carried - geometry::descriptionPoint(&tooth, 4)).length(), 0.0, 1e-5);
    // Undoing it is a mild move: well inside the 8 mm / 60 degree limits.
    double angle = 0.0;
    // getRotate fills in the angle in radians and the axis; the axis is not needed here.
    osg::Vec3d axis;
    perturbation.rotation.getRotate(angle, axis);
    EXPECT_LT(osg::RadiansToDegrees(angle), 21.0);
    EXPECT_LT(perturbation.translation.length(), 1.2);
    // The inverse is tested, because the limits apply to the move that brings the tooth back to
    // its ideal place.
    EXPECT_FALSE(geometry::exceedsMoveLimit(&tooth, osg::Matrixd::inverse(perturbation.matrix())));
  }
}

// One choice of options and the tooth codes that must come out of it, in scene order; the name
// labels failures.
struct VariantCase
{
  const char* name;
  int teethPerQuadrant;
  std::vector<std::string> missing;
  std::vector<std::string> expectedTeeth;
};

TEST(BuildDentitionVariants, LeaveOutTheRequestedTeethAndKeepTheRestInPlace)
{
  const Dentition full = buildDentition();
  // The pointers belong to the full dentition above, which has to outlive the loop over the cases.
  std::map<std::string, const osg::MatrixTransform*> fullTeeth;
  for (const auto& tooth : full.teeth)
    fullTeeth[codeOf(*tooth)] = tooth.get();

  // A code that matches no tooth, such as "XX9", must be ignored, and 12 teeth per quadrant must
  // give the same 28 teeth as the default.
  const std::vector<VariantCase> cases = {
    { "three per quadrant",
      3,
      {},
      concat({ codes("UL", { 3, 2, 1 }), codes("UR", { 1, 2, 3 }), codes("LL", { 3, 2, 1 }),
               codes("LR", { 1, 2, 3 }) }) },
    { "UR7 missing",
      7,
      { "UR7" },
      concat({ codes("UL", { 7, 6, 5, 4, 3, 2, 1 }), codes("UR", { 1, 2, 3, 4, 5, 6 }),
               codes("LL", { 7, 6, 5, 4, 3, 2, 1 }), codes("LR", { 1, 2, 3, 4, 5, 6, 7 }) }) },
    { "LL5 and an unknown code missing",
      7,
      { "LL5", "XX9" },
      concat({ codes("UL", { 7, 6, 5, 4, 3, 2, 1 }), codes("UR", { 1, 2, 3, 4, 5, 6, 7 }),
               codes("LL", { 7, 6, 4, 3, 2, 1 }), codes("LR", { 1, 2, 3, 4, 5, 6, 7 }) }) },
    { "out of range count is clamped", 12, {}, toothCodes(full) },
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.name);
    DentitionOptions options;
    options.teethPerQuadrant = c.teethPerQuadrant;
    options.missingTeeth = c.missing;
    const Dentition variant = buildDentition(options);
    EXPECT_EQ(toothCodes(variant), c.expectedTeeth);
    const std::vector<std::string> borderList = borderCodes(variant);
    // Border groups have another order than the teeth in the lower jaw, so the order is ignored
    // here; a multiset still notices a code that occurs twice.
    const std::multiset<std::string> borders(borderList.begin(), borderList.end());
    EXPECT_EQ(borders, std::multiset<std::string>(c.expectedTeeth.begin(), c.expectedTeeth.end()));
    // Description 8 is the tooth's centre. Equal text shows that leaving out teeth did not make
    // the remaining ones close up.
    for (const auto& tooth : variant.teeth)
      EXPECT_EQ(tooth->getDescriptions()[8], fullTeeth.at(codeOf(*tooth))->getDescriptions()[8])
        << codeOf(*tooth) << " moved";
  }
}

} // namespace
