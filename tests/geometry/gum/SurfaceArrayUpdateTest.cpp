/*
 * Checks the search for the curve sample nearest to each border point, and the updater that builds
 * the gum from the border sets of a jaw. A caller sets the mode, then update() takes the sets'
 * working rows, bends the two gum meshes to the border curves, fills the boundary lists and puts
 * the pieces into the surface group. Stage and model output can fill an empty group, while the
 * design modes replace only pieces named in the piece map. The tests read boundary lists and
 * meshes after update() and compare them with the sets and with each other.
 */
#include "gumFixtures.h"

#include "geometry/gum/GumMesh.h"
#include "geometry/gum/SurfaceArrayUpdate.h"
#include "geometry/gum/nearestSampleIndices.h"
#include "geometry/occt/gumSurfacePlacement.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>

#include <gtest/gtest.h>

#include <set>

namespace {

// A design piece has 31 by 31 points, 961 in all, and a stage piece 16 by 16, 256 in all, so the
// count alone tells which kind of mode built a piece.
constexpr unsigned int designPieceVertices = 31 * 31;
constexpr unsigned int stagePieceVertices = 16 * 16;

std::vector<std::string> childNames(const osg::Group& group)
{
  std::vector<std::string> names;
  for (unsigned int i = 0; i < group.getNumChildren(); ++i)
    names.push_back(group.getChild(i)->getName());
  return names;
}

unsigned int vertexCount(const osg::Node* node)
{
  // Gives 0 for a node that is no geode, as an empty placeholder is, so a piece that was never
  // built fails the count. The node itself must not be null.
  const osg::Geode* geode = node->asGeode();
  unsigned int count = 0;
  for (unsigned int i = 0; geode && i < geode->getNumDrawables(); ++i) {
    const osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
    if (geometry && geometry->getVertexArray())
      count += geometry->getVertexArray()->getNumElements();
  }
  return count;
}

// Names of the pieces every mode builds, in the order they are built.
std::vector<std::string> fillPieceNames(const std::vector<BorderPointSet*>& sets)
{
  // Three pieces for each gap, then one for each end of the arch: four sets give 3 * 3 + 2 = 11
  // names. Tests index this list with the child index, so its order has to stay that of the group.
  std::vector<std::string> names;
  for (std::size_t k = 0; k + 1 < sets.size(); ++k) {
    const std::string pair = (sets[k]->code + "_" + sets[k + 1]->code).toStdString();
    names.push_back("gumsurfaceF_" + pair);
    names.push_back("gumsurfaceB_" + pair);
    names.push_back("gumsurfaceC_T_" + pair);
  }
  names.push_back("gumsurfaceBE_" + sets.front()->code.toStdString());
  names.push_back("gumsurfaceBE_" + sets.back()->code.toStdString());
  return names;
}

osg::Vec3f asFloat(const osg::Vec3d& p)
{
  // The meshes hold single precision, so a point in double precision needs the same rounding
  // before the two can be compared exactly.
  return osg::Vec3f(p);
}

} // namespace

TEST(NearestSampleIndices, TiesTakeTheLowerIndexAndTheEndsAreForced)
{
  auto samples = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  // Sample i lies at x = i, so an expected index can be read off the point's x.
  for (int i = 0; i <= 10; ++i)
    samples->push_back(osg::Vec3d(i, 0, 0));
  auto points = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  points->push_back(osg::Vec3d(9.9, 0, 0));  // nearest 10, forced to 0
  points->push_back(osg::Vec3d(3.5, 1, 0));  // tie of 3 and 4
  points->push_back(osg::Vec3d(7.2, -2, 0)); // 7
  points->push_back(osg::Vec3d(0.1, 0, 0));  // nearest 0, forced to 10
  EXPECT_EQ(geometry::nearestSampleIndices(*points, *samples), (std::vector<int>{ 0, 3, 7, 10 }));

  // A curve folded back on itself, long enough to be searched in blocks: of two samples equally
  // near, in blocks far apart, the lower index still wins, whichever block is nearer first.
  samples->clear();
  // Samples 0 to 99 run out along y = 0 and samples 100 to 199 run back along y = 2, so index 169
  // lies at x = 199 - 169 = 30, straight above index 30.
  for (int i = 0; i < 200; ++i)
    samples->push_back(i < 100 ? osg::Vec3d(i, 0, 0) : osg::Vec3d(199 - i, 2, 0));
  (*samples)[191] = osg::Vec3d(5, 0.8, 0); // the later block's box now holds (30, 1, 0)
  points->clear();
  points->push_back(osg::Vec3d(0, 0, 0));
  points->push_back(osg::Vec3d(30, 1, 0));     // 30 and 169 at distance 1
  points->push_back(osg::Vec3d(80, 1.9, 0.5)); // 119
  // Nearest to sample 0, yet the last point has to give the last sample, 199.
  points->push_back(osg::Vec3d(0, 0, 0));
  EXPECT_EQ(geometry::nearestSampleIndices(*points, *samples),
            (std::vector<int>{ 0, 30, 119, 199 }));
}

TEST(SurfaceArrayUpdate, JawsWithoutEnoughBorderDataAreInert)
{
  dentition::DentitionOptions twoPerQuadrant;
  twoPerQuadrant.teethPerQuadrant = 1; // two upper teeth
  GumJaw small = makeGumJaw(true, twoPerQuadrant);
  ASSERT_EQ(small.sets.size(), 2u);
  GumJaw full = makeGumJaw(true);
  std::vector<BorderPointSet*> refused(full.sets.begin(), full.sets.begin() + 4);
  // Two of the four are left, the same count as in the small jaw and again too few.
  refused[0] = refused[2] = nullptr;

  auto group = osg::ref_ptr<osg::Group>(new osg::Group);
  geometry::PieceMap pieces;
  for (const std::vector<BorderPointSet*>& sets :
       { small.sets, std::vector<BorderPointSet*>{}, refused }) {
    SurfaceArrayUpdate updater(sets, group.get(), &pieces);
    EXPECT_FALSE(updater.isValid());
    EXPECT_EQ(updater.frontGumMesh(), nullptr);
    for (int mode = 0; mode <= 3; ++mode) {
      updater.setUpdateMode(mode);
      updater.update();
    }
    EXPECT_EQ(group->getNumChildren(), 0u);
  }
}

TEST(SurfaceArrayUpdate, RefusedBorderGroupLeavesTheToothOut)
{
  GumJaw jaw = makeGumJaw(true);
  osg::Group* group = borderGroupOf(jaw.dentition, jaw.sets[3]->code);
  // Two rows of four remain, which makes the set invalid while its pointer is not null: the
  // updater has to look at both.
  group->getChild(0)->asGeode()->removeDrawables(2, 2);
  BorderPointSet damaged(group, jaw.tooth(3));
  std::vector<BorderPointSet*> sets = jaw.sets;
  sets[3] = &damaged;

  auto output = osg::ref_ptr<osg::Group>(new osg::Group);
  SurfaceArrayUpdate updater(sets, output.get(), nullptr);
  ASSERT_TRUE(updater.isValid());
  EXPECT_EQ(updater.borderSets().size(), jaw.sets.size() - 1);
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.update();
  std::vector<BorderPointSet*> kept = jaw.sets;
  // The neighbours of the lost tooth now form a pair of their own, so the expected names hold
  // pieces joining sets 2 and 4 directly.
  kept.erase(kept.begin() + 3);
  EXPECT_EQ(childNames(*output), fillPieceNames(kept));
}

TEST(SurfaceArrayUpdate, BoundariesJoinTheBorderWallAndBase)
{
  GumJaw jaw = makeGumJaw(true);
  auto output = osg::ref_ptr<osg::Group>(new osg::Group);
  SurfaceArrayUpdate updater(jaw.sets, output.get(), nullptr);
  ASSERT_TRUE(updater.isValid());
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.update();

  const std::size_t n = jaw.sets.size();
  ASSERT_EQ(updater.frontPairBoundaries().size(), n - 1);
  ASSERT_EQ(updater.backPairBoundaries().size(), n - 1);
  const osg::Vec3dArray& frontBase = *updater.frontBaseCurve();
  for (std::size_t k = 0; k + 1 < n; ++k) {
    for (const auto* pairs : { &updater.frontPairBoundaries(), &updater.backPairBoundaries() }) {
      // Four curves enclose a piece: 0 is the border segment, 1 and 2 are the columns down the
      // wall at the first and second tooth, and 3 is the base segment.
      const geometry::BoundaryList& b = pairs->at(k);
      ASSERT_EQ(b.size(), 4u);
      ASSERT_EQ(b[1]->size(), 5u);
      ASSERT_EQ(b[2]->size(), 5u);
      // Columns start on the border segment's ends and end on the base segment's ends.
      EXPECT_EQ(b[1]->front(), b[0]->front());
      EXPECT_EQ(b[2]->front(), b[0]->back());
      EXPECT_EQ(b[1]->back(), b[3]->front());
      EXPECT_EQ(b[2]->back(), b[3]->back());
    }
    const geometry::BoundaryList& front = updater.frontPairBoundaries()[k];
    EXPECT_EQ(front[3]->front(), frontBase[updater.frontBaseIndices()[k]]);
    // Point 1 of a column is the border point pushed out from the tooth centre by 1.15.
    const osg::Vec3d centre = jaw.tooth(k)->getChild(0)->getBound().center();
    // A border point at distance 4 from the centre puts point 1 at 4.6 on the same line. The bound
    // is taken below the tooth's matrix, which is right here because no tooth has been moved.
    EXPECT_NEAR((((*front[1])[1] - centre) - ((*front[1])[0] - centre) * 1.15).length(), 0.0, 1e-4);
    EXPECT_EQ(asFloat((*front[1])[2]),
              updater.frontGumMesh()->ringPosition(GumMesh::FirstFreeRing, k));
  }

  // The arch is closed behind the first and last tooth on the full border rows.
  const geometry::BoundaryList& begin = updater.beginCapBoundaries();
  const geometry::BoundaryList& end = updater.endCapBoundaries();
  ASSERT_EQ(begin.size(), 4u);
  ASSERT_EQ(end.size(), 4u);
  // The same array object and not just equal points: the cap's last boundary is the curve itself.
  EXPECT_EQ(begin[3].get(), updater.beginCapCurve());
  EXPECT_EQ(end[3].get(), updater.endCapCurve());
  // The two cap lines run opposite ways: the first goes from the back border to the front, the
  // last starts at the front. In both caps curve 1 is the column on the front side and curve 2 the
  // one on the back.
  EXPECT_EQ(begin[0]->front(), updater.backPairBoundaries()[0][0]->front());
  EXPECT_EQ(begin[0]->back(), updater.frontPairBoundaries()[0][0]->front());
  EXPECT_EQ(begin[0]->size(), 2 + jaw.sets[0]->workingArrays[BorderPointSet::Third]->size() +
                                jaw.sets[0]->workingArrays[BorderPointSet::Second]->size());
  EXPECT_EQ(end[0]->front(), updater.frontPairBoundaries().back()[0]->back());
  EXPECT_EQ(end[1]->back(), frontBase.back());
  EXPECT_EQ(begin[2]->back(), updater.backBaseCurve()->front());
}

TEST(SurfaceArrayUpdate, MovingAToothPutsItsMarginOnTheTargetAndKeepsTheBase)
{
  GumJaw jaw = makeGumJaw(true);
  auto output = osg::ref_ptr<osg::Group>(new osg::Group);
  SurfaceArrayUpdate updater(jaw.sets, output.get(), nullptr);
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  // This first build gives the meshes a shape to start from, so that the change made by the move
  // can be measured.
  updater.update();
  const GumMesh& front = *updater.frontGumMesh();
  const GumMesh& back = *updater.backGumMesh();
  const std::size_t moved = 4;
  const osg::Vec3f marginBefore = front.ringPosition(GumMesh::MarginRing, moved);
  const osg::Vec3f ring1Before = front.ringPosition(GumMesh::FirstFreeRing, moved);

  osg::MatrixTransform* tooth = jaw.tooth(moved);
  tooth->setMatrix(osg::Matrixd::translate(0.8, 0.0, 1.2));
  // Mode 1 reads the set and not the tooth's matrix, so the set has to be placed by the caller.
  jaw.sets[moved]->transform(tooth->getMatrix());
  updater.setUpdateMode(SurfaceArrayUpdate::ToothMoved);
  updater.update();

  // The target is the border curve's sample nearest the margin point: the column's top.
  const osg::Vec3d target = (*updater.frontPairBoundaries()[moved][1])[0];
  // Gap k runs from tooth k to tooth k + 1, so curve 1 of the gap numbered like the moved tooth is
  // that tooth's own column.
  EXPECT_EQ(front.ringPosition(GumMesh::MarginRing, moved), asFloat(target));
  EXPECT_GT((asFloat(target) - marginBefore).length(), 0.1f);
  EXPECT_GT((front.ringPosition(GumMesh::FirstFreeRing, moved) - ring1Before).length(), 0.01f);
  for (std::size_t i = 0; i < jaw.sets.size(); ++i) {
    EXPECT_EQ(front.ringPosition(GumMesh::BaseRing, i), asFloat(jaw.sets[i]->baseFront));
    EXPECT_EQ(back.ringPosition(GumMesh::BaseRing, i), asFloat(jaw.sets[i]->baseBack));
  }
  // The first and last targets are always the ends of the border curves.
  EXPECT_EQ(front.ringPosition(GumMesh::MarginRing, 0),
            asFloat(updater.beginCapBoundaries()[1]->front()));
  EXPECT_EQ(back.ringPosition(GumMesh::MarginRing, jaw.sets.size() - 1),
            asFloat(updater.endCapBoundaries()[2]->front()));
}

TEST(SurfaceArrayUpdate, DesignModesPlaceSetsAndRefreshOnlyKnownPieces)
{
  GumJaw jaw = makeGumJaw(true);
  auto design = osg::ref_ptr<osg::Group>(new osg::Group);
  geometry::PieceMap pieces;
  SurfaceArrayUpdate updater(jaw.sets, design.get(), &pieces);
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.update(); // the design's pieces as a loaded case has them
  const std::vector<std::string> names = fillPieceNames(jaw.sets);
  // The key alone makes a piece known to the design modes; its empty boundary list is filled by
  // the next update.
  for (const std::string& name : names)
    pieces[QString::fromStdString(name)] = {};
  const QString unlisted =
    QStringLiteral("gumsurfaceC_T_") + jaw.sets[2]->code + "_" + jaw.sets[3]->code;
  // One piece stays in the group but out of the map, to show that the design modes leave it as it
  // is.
  pieces.erase(unlisted);
  // References keep the old nodes alive, so a new piece cannot be given the address of a deleted
  // one and pass for it.
  std::vector<osg::ref_ptr<osg::Node>> before;
  for (unsigned int i = 0; i < design->getNumChildren(); ++i)
    before.push_back(design->getChild(i));

  // Sets left at a stage pose are put back by mode 0 with each tooth's own matrix.
  const osg::Matrixd stagePose = osg::Matrixd::translate(0.0, 0.0, 3.0);
  for (BorderPointSet* set : jaw.sets)
    set->transform(stagePose);
  jaw.tooth(1)->setMatrix(osg::Matrixd::translate(0.5, 0.0, 0.0));
  updater.setUpdateMode(SurfaceArrayUpdate::DesignFull);
  updater.update();
  // The offset is (0.5, 0, 0) with no trace of the stage's 3.0 in z: each placement starts from
  // the stored row.
  EXPECT_EQ(jaw.sets[1]->workingArrays[BorderPointSet::First]->front(),
            jaw.sets[1]->storedArrays[BorderPointSet::First]->front() + osg::Vec3d(0.5, 0, 0));
  EXPECT_EQ(jaw.sets[6]->workingArrays[BorderPointSet::First]->front(),
            jaw.sets[6]->storedArrays[BorderPointSet::First]->front());

  EXPECT_EQ(childNames(*design), names) << "modes 0 and 1 never add a piece";
  for (unsigned int i = 0; i < design->getNumChildren(); ++i) {
    const bool listed = design->getChild(i)->getName() != unlisted.toStdString();
    EXPECT_EQ(design->getChild(i) != before[i].get(), listed) << names[i];
    if (listed) {
      EXPECT_EQ(vertexCount(design->getChild(i)), designPieceVertices) << names[i];
      // The update also writes the four curves it used into the map, which held none for these
      // names.
      EXPECT_EQ(pieces.at(QString::fromStdString(names[i])).size(), 4u) << names[i];
    }
  }

  // Mode 1 takes the sets as the caller left them: a tooth moved without its set keeps its gum.
  jaw.tooth(6)->setMatrix(osg::Matrixd::translate(0.0, 0.0, 5.0));
  updater.setUpdateMode(SurfaceArrayUpdate::ToothMoved);
  updater.update();
  EXPECT_EQ(jaw.sets[6]->workingArrays[BorderPointSet::First]->front(),
            jaw.sets[6]->storedArrays[BorderPointSet::First]->front());
}

// Every piece of the group as a full rebuild makes it from the boundaries the piece map now
// lists: vertex for vertex and normal for normal.
static void expectEveryPieceEqualsAFullRebuild(const osg::Group& group,
                                               const geometry::PieceMap& pieces)
{
  ASSERT_EQ(group.getNumChildren(), pieces.size());
  for (unsigned int i = 0; i < group.getNumChildren(); ++i) {
    const osg::Node* piece = group.getChild(i);
    SCOPED_TRACE(piece->getName());
    const QString name = QString::fromStdString(piece->getName());
    auto alone = osg::ref_ptr<osg::Group>(new osg::Group);
    // updateGumPiece() is given a group that already has a child of this name to replace, as the
    // design has.
    alone->addChild(new osg::Node);
    alone->getChild(0)->setName(piece->getName());
    // The rebuild gets its own map, so checking a piece cannot change the entries the next move
    // starts from.
    geometry::PieceMap copy = pieces;
    geometry::updateGumPiece(name, pieces.at(name), copy, alone.get());
    const osg::Geometry* expected = alone->getChild(0)->asGeode()->getDrawable(0)->asGeometry();
    const osg::Geometry* actual = piece->asGeode()->getDrawable(0)->asGeometry();
    EXPECT_EQ(static_cast<const osg::Vec3Array*>(actual->getVertexArray())->asVector(),
              static_cast<const osg::Vec3Array*>(expected->getVertexArray())->asVector());
    EXPECT_EQ(static_cast<const osg::Vec3Array*>(actual->getNormalArray())->asVector(),
              static_cast<const osg::Vec3Array*>(expected->getNormalArray())->asVector());
  }
}

// Neighbouring pieces share their columns point for point, and every border segment runs from
// the top of one column to the top of the next: the gum has no seam.
static void expectPiecesJoin(const SurfaceArrayUpdate& updater)
{
  for (const auto* pairs : { &updater.frontPairBoundaries(), &updater.backPairBoundaries() }) {
    for (std::size_t k = 0; k < pairs->size(); ++k) {
      SCOPED_TRACE(k);
      const geometry::BoundaryList& pair = pairs->at(k);
      EXPECT_EQ(pair[0]->front(), pair[1]->front());
      EXPECT_EQ(pair[0]->back(), pair[2]->front());
      if (k + 1 < pairs->size()) {
        // The second column of a gap and the first of the next belong to the same tooth.
        EXPECT_EQ(pair[2]->asVector(), pairs->at(k + 1)[1]->asVector());
      }
    }
  }
  EXPECT_EQ(updater.beginCapBoundaries()[1]->asVector(),
            updater.frontPairBoundaries().front()[1]->asVector());
  EXPECT_EQ(updater.endCapBoundaries()[2]->asVector(),
            updater.backPairBoundaries().back()[2]->asVector());
}

// The pieces as the map says they were built join without a seam: the first move after loading
// fits the loaded pieces as well as the ones built since.
static void expectShownPiecesJoin(const geometry::PieceMap& pieces,
                                  const std::vector<BorderPointSet*>& sets)
{
  for (const char* side : { "gumsurfaceF_", "gumsurfaceB_" }) {
    // k + 2 stops at the last gap that has a follower: five sets have four gaps and three such
    // pairs.
    for (std::size_t k = 0; k + 2 < sets.size(); ++k) {
      const QString earlier = side + sets[k]->code + "_" + sets[k + 1]->code;
      const QString later = side + sets[k + 1]->code + "_" + sets[k + 2]->code;
      SCOPED_TRACE(later.toStdString());
      EXPECT_EQ(pieces.at(earlier).at(2)->asVector(), pieces.at(later).at(1)->asVector());
    }
  }
}

// Moving one tooth in mode 1 rebuilds only the pieces at its gaps and its end: each equals a
// full rebuild from its boundaries, the kept pieces still join it without a seam, and the border
// stays on the curve a whole-jaw update would draw.
TEST(SurfaceArrayUpdate, ToothMovedRebuildsOnlyTheMovedToothsPieces)
{
  GumJaw jaw = makeGumJaw(true);
  std::vector<BorderPointSet*> sets = jaw.sets;
  const std::size_t gap = 7; // the gum spans the missing tooth between sets 6 and 7
  // From here on index 7 is the set that was 8, so gap - 1 and gap are the teeth on each side of
  // the hole.
  sets.erase(sets.begin() + gap);
  // The pieces as a case stores them: built by one whole-jaw update of a fresh updater.
  auto design = osg::ref_ptr<osg::Group>(new osg::Group);
  geometry::PieceMap pieces;
  const std::vector<std::string> names = fillPieceNames(sets);
  for (const std::string& name : names) {
    pieces[QString::fromStdString(name)] = {};
    // The design modes add no piece, so an empty node of the right name has to stand where each
    // one will go.
    auto placeholder = osg::ref_ptr<osg::Node>(new osg::Node);
    placeholder->setName(name);
    design->addChild(placeholder.get());
  }
  {
    // Goes out of scope before the moves: only the group, the map and the sets are passed on, and
    // nothing this updater held itself.
    SurfaceArrayUpdate stored(sets, design.get(), &pieces);
    stored.setUpdateMode(SurfaceArrayUpdate::DesignFull);
    stored.update();
  }
  SurfaceArrayUpdate updater(sets, design.get(), &pieces);
  // No full update by this updater comes first, so its first move has to manage with the curves
  // listed in the map.
  updater.setUpdateMode(SurfaceArrayUpdate::ToothMoved);

  const std::size_t last = sets.size() - 1;
  // The moves take an inner tooth, both ends of the arch and both teeth beside the hole, then
  // tooth 4 a second time and its neighbour. They are not undone, so each starts from the jaw the
  // earlier ones left.
  const struct
  {
    std::size_t tooth;
    osg::Matrixd matrix;
  } moves[] = {
    { 4, osg::Matrixd::translate(0.5, 0.0, 0.4) },
    { last, osg::Matrixd::translate(-0.3, 0.2, 0.6) },
    { gap - 1, osg::Matrixd::rotate(0.08, osg::Vec3d(0, 1, 0)) },
    { gap, osg::Matrixd::translate(0.4, 0.0, -0.5) },
    { 0, osg::Matrixd::translate(0.2, -0.2, 0.3) },
    { 4, osg::Matrixd::translate(-0.2, 0.0, 0.1) },
    { 5, osg::Matrixd::translate(0.3, 0.0, 0.3) },
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(sets[move.tooth]->code.toStdString());
    std::vector<osg::ref_ptr<osg::Node>> before;
    for (unsigned int i = 0; i < design->getNumChildren(); ++i)
      before.push_back(design->getChild(i));
    sets[move.tooth]->toothNode->setMatrix(move.matrix);
    // Replaces the set's last placement: the second move of tooth 4 is not added to its first.
    sets[move.tooth]->transform(move.matrix);
    updater.update();

    const QString code = sets[move.tooth]->code;
    for (unsigned int i = 0; i < design->getNumChildren(); ++i) {
      const QString name = QString::fromStdString(names[i]);
      // A tooth's code stands last in the names for the gap before it and for an end piece, and
      // between underscores in those for the gap after it. An inner tooth thus touches 2 * 3 = 6
      // pieces, and the first or last tooth 3 + 1 = 4.
      const bool atMovedTooth = name.endsWith(QLatin1Char('_') + code) ||
                                name.contains(QLatin1Char('_') + code + QLatin1Char('_'));
      // Checks both directions: the pieces at the tooth are new nodes, and all others are the very
      // nodes from before the move.
      EXPECT_EQ(design->getChild(i) != before[i].get(), atMovedTooth) << names[i];
    }
    expectEveryPieceEqualsAFullRebuild(*design, pieces);
    expectPiecesJoin(updater);
    expectShownPiecesJoin(pieces, sets);

    auto whole = osg::ref_ptr<osg::Group>(new osg::Group);
    // A new updater with its own group and no map works out the whole jaw from the same sets, as
    // the measure for the partial update.
    SurfaceArrayUpdate wholeJaw(sets, whole.get(), nullptr);
    wholeJaw.setUpdateMode(SurfaceArrayUpdate::Stage);
    wholeJaw.update();
    for (std::size_t k = 0; k + 1 < sets.size(); ++k) {
      for (std::size_t end : { 0u, 1u }) {
        const auto top = [&](const SurfaceArrayUpdate& u) {
          const osg::Vec3dArray& border = *u.frontPairBoundaries()[k][0];
          return end == 0 ? border.front() : border.back();
        };
        // The partial update may differ slightly from the whole one, but the ends of each border
        // segment must stay within 0.02 of it after every move.
        EXPECT_LT((top(updater) - top(wholeJaw)).length(), 0.02) << k;
      }
    }
  }

  // A stage build takes the updater's boundaries: the next move updates the whole jaw again.
  auto stage = osg::ref_ptr<osg::Group>(new osg::Group);
  // The stage gets a group of its own, so its pieces do not take the places of the design's.
  updater.setSurfaceGroup(stage.get());
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.update();
  updater.setSurfaceGroup(design.get());
  updater.setUpdateMode(SurfaceArrayUpdate::ToothMoved);
  std::vector<osg::ref_ptr<osg::Node>> before;
  for (unsigned int i = 0; i < design->getNumChildren(); ++i)
    before.push_back(design->getChild(i));
  sets[2]->transform(osg::Matrixd::translate(0.1, 0.0, 0.1));
  updater.update();
  // Only one tooth was placed, yet every piece has to be new, unlike after the moves above.
  for (unsigned int i = 0; i < design->getNumChildren(); ++i)
    EXPECT_NE(design->getChild(i), before[i].get()) << names[i];
  expectEveryPieceEqualsAFullRebuild(*design, pieces);
  expectPiecesJoin(updater);

  // Nothing placed anew since: nothing is rebuilt.
  before.clear();
  for (unsigned int i = 0; i < design->getNumChildren(); ++i)
    before.push_back(design->getChild(i));
  // With no transform() since the last update there is no tooth to rebuild for, and the same nodes
  // must stay.
  updater.update();
  for (unsigned int i = 0; i < design->getNumChildren(); ++i)
    EXPECT_EQ(design->getChild(i), before[i].get()) << names[i];
}

TEST(SurfaceArrayUpdate, StageModeKeepsPiecesOrderAndVertexCountsAndItsOwnGroup)
{
  GumJaw jaw = makeGumJaw(true);
  auto design = osg::ref_ptr<osg::Group>(new osg::Group);
  auto stage = osg::ref_ptr<osg::Group>(new osg::Group);
  SurfaceArrayUpdate updater(jaw.sets, design.get(), nullptr);
  // From here the pieces go to this group; the one given to the constructor must stay empty.
  updater.setSurfaceGroup(stage.get());
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.setPrintBase(4.0, 1.0); // no effect outside model output
  updater.update();
  const std::vector<std::string> names = fillPieceNames(jaw.sets);
  ASSERT_EQ(childNames(*stage), names);
  EXPECT_EQ(design->getNumChildren(), 0u);
  // Held by reference so that the curve outlives the updates below, for the comparison at the end.
  const osg::ref_ptr<osg::Vec3dArray> firstBorder = updater.frontPairBoundaries()[0][0];

  for (BorderPointSet* set : jaw.sets)
    set->transform(osg::Matrixd::rotate(0.05, osg::Vec3d(0, 1, 0)));
  const osg::ref_ptr<osg::Node> firstPiece = stage->getChild(0);
  updater.update();
  ASSERT_EQ(childNames(*stage), names);
  EXPECT_NE(stage->getChild(0), firstPiece.get()) << "replaced, not kept";
  for (unsigned int i = 0; i < stage->getNumChildren(); ++i)
    EXPECT_EQ(vertexCount(stage->getChild(i)), stagePieceVertices) << names[i];

  // Print values change nothing here: the same pose gives the same boundaries with or without.
  for (BorderPointSet* set : jaw.sets)
    set->transform(osg::Matrixd::identity());
  updater.setPrintBase(0.0, 0.0);
  updater.update();
  const osg::Vec3dArray& again = *updater.frontPairBoundaries()[0][0];
  ASSERT_EQ(again.size(), firstBorder->size());
  // The curve was first built with print values 4.0 and 1.0 and now with zeros, so an effect on
  // its size or last point would show here.
  EXPECT_EQ(again.back(), firstBorder->back());
}

TEST(SurfaceArrayUpdate, FailureDuringAnUpdateKeepsThePiecesAlreadyBuilt)
{
  GumJaw jaw = makeGumJaw(true);
  auto output = osg::ref_ptr<osg::Group>(new osg::Group);
  SurfaceArrayUpdate updater(jaw.sets, output.get(), nullptr);
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.update();
  std::vector<osg::Node*> built;
  for (unsigned int i = 0; i < output->getNumChildren(); ++i)
    built.push_back(output->getChild(i));

  // Every border point on one spot leaves no curve to interpolate.
  for (BorderPointSet* set : jaw.sets) {
    for (auto& row : set->workingArrays)
      std::fill(row->begin(), row->end(), osg::Vec3d(1, 2, 3));
  }
  EXPECT_NO_THROW(updater.update());
  // Same count, same nodes, same order: a failed update may not take out an old piece before it
  // has the new one.
  ASSERT_EQ(output->getNumChildren(), built.size());
  for (unsigned int i = 0; i < output->getNumChildren(); ++i)
    EXPECT_EQ(output->getChild(i), built[i]);
}

// Both jaws of the synthetic dentition build every named piece in every mode.
class SurfaceArrayUpdateJaw : public ::testing::TestWithParam<bool>
{};

TEST_P(SurfaceArrayUpdateJaw, AllModesBuildEveryNamedPiece)
{
  GumJaw jaw = makeGumJaw(GetParam());
  auto design = osg::ref_ptr<osg::Group>(new osg::Group);
  geometry::PieceMap pieces;
  SurfaceArrayUpdate updater(jaw.sets, design.get(), &pieces);
  ASSERT_TRUE(updater.isValid());
  const std::vector<std::string> names = fillPieceNames(jaw.sets);

  // The stage build comes before the design modes, which would find no piece to replace in an
  // empty group.
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.update();
  EXPECT_EQ(childNames(*design), names);
  for (const std::string& name : names)
    pieces[QString::fromStdString(name)] = {};
  for (int mode : { SurfaceArrayUpdate::DesignFull, SurfaceArrayUpdate::ToothMoved }) {
    updater.setUpdateMode(mode);
    updater.update();
    for (unsigned int i = 0; i < design->getNumChildren(); ++i)
      EXPECT_EQ(vertexCount(design->getChild(i)), designPieceVertices) << names[i];
  }

  auto print = osg::ref_ptr<osg::Group>(new osg::Group);
  updater.setSurfaceGroup(print.get());
  updater.setUpdateMode(SurfaceArrayUpdate::ModelOutput);
  updater.setPrintBase(GetParam() ? -2.0 : 2.0, 1.0);
  updater.update();
  // Model output adds one piece per gap, two fills and two cuts to the pieces of the other modes:
  // four sets give 11 + 3 + 4 = 18.
  std::set<std::string> expected(names.begin(), names.end());
  for (std::size_t k = 0; k + 1 < jaw.sets.size(); ++k)
    expected.insert("gumsurfaceC_B_" +
                    (jaw.sets[k]->code + "_" + jaw.sets[k + 1]->code).toStdString());
  expected.insert("gumsurfaceFill_Begin_B" + jaw.sets.front()->code.toStdString());
  expected.insert("gumsurfaceFill_End_B" + jaw.sets.back()->code.toStdString());
  expected.insert("gumsurfaceCut1");
  expected.insert("gumsurfaceCut2");
  const std::vector<std::string> printed = childNames(*print);
  EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()), expected);
  // The set hides a piece built twice; the plain count shows it.
  EXPECT_EQ(printed.size(), expected.size());
  for (unsigned int i = 0; i < print->getNumChildren(); ++i)
    EXPECT_GT(vertexCount(print->getChild(i)), 0u) << printed[i];
}

INSTANTIATE_TEST_SUITE_P(BothJaws, SurfaceArrayUpdateJaw, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Upper" : "Lower";
                         });

TEST(SurfaceArrayUpdate, ModelOutputOffsetsBorderPointsButNotBaseOrCapCurves)
{
  GumJaw jaw = makeGumJaw(false);
  auto output = osg::ref_ptr<osg::Group>(new osg::Group);
  SurfaceArrayUpdate updater(jaw.sets, output.get(), nullptr);
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.update();
  // References to the curves of the stage build, kept because the next update gives the updater
  // new ones.
  const osg::ref_ptr<osg::Vec3dArray> stageLine = updater.beginCapBoundaries()[0];
  const osg::ref_ptr<osg::Vec3dArray> stageBase = updater.frontPairBoundaries()[2][3];

  const double h = 3.0;
  updater.setPrintBase(h, 0.0);
  updater.setUpdateMode(SurfaceArrayUpdate::ModelOutput);
  updater.update();
  const osg::Vec3dArray& printLine = *updater.beginCapBoundaries()[0];
  ASSERT_EQ(printLine.size(), stageLine->size()) << "end lines keep the full rows";
  // Each point, the two ends included, goes from (x, y, z) to (x, y + 3, z).
  for (std::size_t i = 0; i < printLine.size(); ++i)
    EXPECT_NEAR((printLine[i] - (*stageLine)[i] - osg::Vec3d(0, h, 0)).length(), 0.0, 1e-4) << i;
  const osg::Vec3dArray& printBase = *updater.frontPairBoundaries()[2][3];
  EXPECT_EQ(printBase.front(), stageBase->front());
  EXPECT_EQ(updater.beginCapBoundaries()[3].get(), updater.beginCapCurve());
}
