/*
 * Checks the wall of gum that follows the teeth on one side of the jaw. A GumMesh is a strip of
 * four rings, margin, two free rings and base, with one vertex per tooth in each. deform() takes
 * one target per tooth for the margin ring, holds the base and lets the free rings settle between
 * them. It starts from the current shape, so returnToRest() must come first where the result may
 * depend on the targets alone.
 */
#include "gumFixtures.h"

#include "geometry/gum/GumMesh.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::vector<osg::Vec3f> restMargins(const GumMesh& mesh)
{
  // Targets equal to the margin's present place; taken before any deform() they ask for no
  // movement.
  std::vector<osg::Vec3f> targets;
  for (std::size_t i = 0; i < mesh.toothCount(); ++i)
    targets.push_back(mesh.ringPosition(GumMesh::MarginRing, i));
  return targets;
}

std::vector<osg::Vec3f> ringPositions(const GumMesh& mesh, GumMesh::Ring ring)
{
  std::vector<osg::Vec3f> points;
  for (std::size_t i = 0; i < mesh.toothCount(); ++i)
    points.push_back(mesh.ringPosition(ring, i));
  return points;
}

// The free rings may be off by this much after a deformation to rest; margin and base are compared
// exactly.
constexpr float restToleranceMm = 1e-4f;

} // namespace

TEST(GumMesh, BuildsAStripOfThreeQuadRowsFromTheControlPoints)
{
  GumJaw jaw = makeGumJaw(true);
  const GumMesh front(jaw.sets, true);
  const GumMesh back(jaw.sets, false);
  const std::size_t n = jaw.sets.size();
  EXPECT_EQ(front.mesh().n_vertices(), 4 * n);
  // Between two teeth lie three quads of two triangles each: ten teeth give 40 vertices and 9 * 6
  // = 54 faces.
  EXPECT_EQ(front.mesh().n_faces(), 6 * (n - 1));
  EXPECT_EQ(front.ringPosition(GumMesh::FirstFreeRing, 2), osg::Vec3f(jaw.sets[2]->controlFront1));
  EXPECT_EQ(back.ringPosition(GumMesh::SecondFreeRing, 2), osg::Vec3f(jaw.sets[2]->controlBack2));
  EXPECT_EQ(back.ringPosition(GumMesh::BaseRing, 4), osg::Vec3f(jaw.sets[4]->baseBack));
}

TEST(GumMesh, RestTargetsKeepTheRestShape)
{
  GumJaw jaw = makeGumJaw(true);
  GumMesh mesh(jaw.sets, true);
  // Read before deform(), which moves the rings in place.
  const std::vector<osg::Vec3f> ring1 = ringPositions(mesh, GumMesh::FirstFreeRing);
  const std::vector<osg::Vec3f> ring2 = ringPositions(mesh, GumMesh::SecondFreeRing);
  mesh.deform(restMargins(mesh));
  for (std::size_t i = 0; i < mesh.toothCount(); ++i) {
    EXPECT_LT((mesh.ringPosition(GumMesh::FirstFreeRing, i) - ring1[i]).length(), restToleranceMm);
    EXPECT_LT((mesh.ringPosition(GumMesh::SecondFreeRing, i) - ring2[i]).length(), restToleranceMm);
  }
}

TEST(GumMesh, MovedTargetIsReachedExactlyWhileTheBaseStays)
{
  GumJaw jaw = makeGumJaw(true);
  GumMesh mesh(jaw.sets, true);
  const std::vector<osg::Vec3f> ring1 = ringPositions(mesh, GumMesh::FirstFreeRing);
  const std::vector<osg::Vec3f> base = ringPositions(mesh, GumMesh::BaseRing);
  std::vector<osg::Vec3f> targets = restMargins(mesh);
  const std::size_t moved = 5;
  targets[moved] += osg::Vec3f(1.5f, 0.0f, -1.0f);
  mesh.deform(targets);

  for (std::size_t i = 0; i < mesh.toothCount(); ++i) {
    EXPECT_EQ(mesh.ringPosition(GumMesh::MarginRing, i), targets[i]) << "tooth " << i;
    EXPECT_EQ(mesh.ringPosition(GumMesh::BaseRing, i), base[i]) << "tooth " << i;
  }
  // The free ring has to follow the margin's move and not merely stay where it was.
  EXPECT_GT((mesh.ringPosition(GumMesh::FirstFreeRing, moved) - ring1[moved]).length(), 0.1f);

  // A shift of every target bends the wall against the fixed base instead of carrying it.
  for (osg::Vec3f& target : targets)
    target += osg::Vec3f(0.0f, 0.0f, 2.0f);
  mesh.deform(targets);
  EXPECT_EQ(mesh.ringPosition(GumMesh::BaseRing, 0), base[0]);
  const float ring1Shift = mesh.ringPosition(GumMesh::FirstFreeRing, 3).z() - ring1[3].z();
  EXPECT_GT(ring1Shift, 0.0f);
  // A ring carried along whole would shift by the full 2.0, a ring left behind by 0.
  EXPECT_LT(ring1Shift, 2.0f);
}

// A deformation starts from the one before; back at rest it gives what a new strip gives.
TEST(GumMesh, BackAtRestTheNextDeformationDependsOnItsTargetsAlone)
{
  GumJaw jaw = makeGumJaw(true);
  GumMesh fresh(jaw.sets, true);
  GumMesh used(jaw.sets, true);
  std::vector<osg::Vec3f> first = restMargins(fresh);
  std::vector<osg::Vec3f> second = first;
  first[2] += osg::Vec3f(2.0f, 0.0f, 1.5f);
  second[5] += osg::Vec3f(-1.0f, 0.5f, 1.0f);
  fresh.deform(second);
  used.deform(first);
  used.deform(second);
  // Same last targets, different history: the earlier bend still shows in the free ring.
  EXPECT_NE(ringPositions(used, GumMesh::FirstFreeRing),
            ringPositions(fresh, GumMesh::FirstFreeRing));

  used.returnToRest();
  used.deform(second);
  for (GumMesh::Ring ring : { GumMesh::FirstFreeRing, GumMesh::SecondFreeRing })
    EXPECT_EQ(ringPositions(used, ring), ringPositions(fresh, ring)) << "ring " << ring;
}

TEST(GumMesh, SingleToothCannotDeformAndRingsReadBackAppended)
{
  GumJaw jaw = makeGumJaw(true);
  GumMesh mesh({ jaw.sets.front() }, false);
  // One tooth has no neighbour: four ring vertices, no face, and deform() leaves the margin where
  // it is.
  EXPECT_EQ(mesh.mesh().n_vertices(), 4u);
  EXPECT_EQ(mesh.mesh().n_faces(), 0u);
  mesh.deform({ osg::Vec3f(40.0f, 40.0f, 40.0f) });
  EXPECT_EQ(mesh.ringPosition(GumMesh::MarginRing, 0), osg::Vec3f(jaw.sets[0]->marginBack));

  auto ring1 = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  ring1->push_back(osg::Vec3d(9, 9, 9));
  auto ring2 = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  mesh.appendRingPositions(ring1.get(), ring2.get());
  // Appending keeps what the caller had: the list that held one point has two, the empty one has
  // one.
  ASSERT_EQ(ring1->size(), 2u);
  EXPECT_EQ(ring1->front(), osg::Vec3d(9, 9, 9));
  EXPECT_EQ(osg::Vec3f(ring1->back()), osg::Vec3f(jaw.sets[0]->controlBack1));
  ASSERT_EQ(ring2->size(), 1u);
  EXPECT_EQ(osg::Vec3f(ring2->back()), osg::Vec3f(jaw.sets[0]->controlBack2));
}

TEST(GumMesh, RefusesMissingInput)
{
  GumJaw jaw = makeGumJaw(true);
  EXPECT_THROW(GumMesh({}, true), std::out_of_range);
  GumMesh mesh(jaw.sets, true);
  // One target for a whole jaw is too few: each tooth needs its own.
  EXPECT_THROW(mesh.deform({ osg::Vec3f() }), std::out_of_range);
}
