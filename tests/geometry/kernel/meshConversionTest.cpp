/*
 * Tests the path from scene nodes to a half-edge mesh, the repairs made on that mesh, the way back
 * to a drawable, and moving vertices in place. Most meshes come from one configurable unit cube
 * that can be inverted, opened, split into loose triangles or given a detached top. Results are
 * judged by element counts, open borders and signed volume, which together show whether a shell is
 * closed and faces outward. Damage is usually asserted before the repair runs, so a test cannot
 * pass on a mesh that was already sound.
 */
#include "geometry/cgal/meshRepair.h"
#include "geometry/cgal/nodeToPolyMesh.h"
#include "geometry/cgal/polyMeshToGeode.h"
#include "geometry/transformGeometry.h"
#include "kernelFixtures.h"

#include <osg/Geometry>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Corner = std::array<float, 3>;
using Triangle = std::array<int, 3>;

// Bits 0, 1 and 2 of the index are the x, y and z coordinates: corner 5 is (1, 0, 1). The triangle
// table relies on this order.
const Corner cubeCorners[8] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 },
                                { 0, 0, 1 }, { 1, 0, 1 }, { 0, 1, 1 }, { 1, 1, 1 } };
// Two outward triangles per side: bottom, top, front, back, left, right.
const Triangle cubeTriangles[12] = { { 0, 2, 3 }, { 0, 3, 1 }, { 4, 5, 7 }, { 4, 7, 6 },
                                     { 0, 1, 5 }, { 0, 5, 4 }, { 2, 6, 7 }, { 2, 7, 3 },
                                     { 0, 4, 6 }, { 0, 6, 2 }, { 1, 3, 7 }, { 1, 7, 5 } };
// Sides are numbered by triangle pairs, so side 1 owns triangles 2 and 3.
constexpr int topSide = 1;

// Tests fill this aggregate by position, as in cube({ false, {}, false, 0.05f }), so reordering
// the fields would silently change or break those calls.
struct CubeOptions
{
  bool inward = false;
  std::vector<int> missingSides;
  bool soup = false;   // every triangle gets its own three vertices
  float topGap = 0.0f; // the top side is a separate piece lifted by this much
};

PolyMesh cube(const CubeOptions& options)
{
  PolyMesh mesh;
  // These eight vertices are added in every mode. In soup mode they stay isolated, so a full soup
  // cube has 8 + 36 = 44 vertices.
  std::vector<PolyMesh::VertexHandle> shared;
  for (const Corner& c : cubeCorners)
    shared.push_back(mesh.add_vertex({ c[0], c[1], c[2] }));
  // The top side's own corners (4-7), used only when it is a separate piece.
  std::vector<PolyMesh::VertexHandle> lifted(8);
  // The vector has eight slots so that a corner number can index it directly. Slots 0 to 3 keep
  // invalid handles, which is harmless because the top side uses corners 4 to 7.
  if (options.topGap > 0.0f) {
    for (int corner = 4; corner < 8; ++corner) {
      const Corner& c = cubeCorners[corner];
      lifted[corner] = mesh.add_vertex({ c[0], c[1], c[2] + options.topGap });
    }
  }

  for (int t = 0; t < 12; ++t) {
    const int side = t / 2;
    if (std::find(options.missingSides.begin(), options.missingSides.end(), side) !=
        options.missingSides.end())
      continue;
    Triangle tri = cubeTriangles[t];
    // Swapping two corners reverses the winding: (0, 2, 3) becomes (0, 3, 2), and the normal
    // flips.
    if (options.inward)
      std::swap(tri[1], tri[2]);
    std::vector<PolyMesh::VertexHandle> face;
    for (int corner : tri) {
      const Corner& c = cubeCorners[corner];
      // Soup is tested first, so the gap has no effect when both options are set.
      if (options.soup)
        face.push_back(mesh.add_vertex({ c[0], c[1], c[2] }));
      else if (options.topGap > 0.0f && side == topSide)
        face.push_back(lifted[corner]);
      else
        face.push_back(shared[corner]);
    }
    mesh.add_face(face);
  }
  return mesh;
}

// Six times the signed volume enclosed by the faces: positive when a closed mesh faces outward.
double signedVolume(const PolyMesh& mesh)
{
  double volume = 0.0;
  for (const auto f : mesh.faces()) {
    std::vector<OpenMesh::Vec3d> p;
    for (const auto v : mesh.fv_range(f))
      p.push_back(OpenMesh::vector_cast<OpenMesh::Vec3d>(mesh.point(v)));
    // Splits a face into a fan around its first corner and adds each triangle's triple product,
    // six times the volume of its tetrahedron with the origin. For the unit cube the sides through
    // the origin add 0 and the other six triangles add 1 each, giving 6.
    for (std::size_t k = 1; k + 1 < p.size(); ++k)
      volume += OpenMesh::dot(p[0], OpenMesh::cross(p[k], p[k + 1]));
  }
  return volume;
}

int borderHalfedgeCount(const PolyMesh& mesh)
{
  int count = 0;
  // An open edge has one boundary halfedge, so a cube missing one side counts 4 and one missing
  // two opposite sides counts 8.
  for (const auto h : mesh.halfedges())
    count += mesh.is_boundary(h) ? 1 : 0;
  return count;
}

// Normal of the first remaining face whose corners all lie at z = 1 (the cube's top).
OpenMesh::Vec3f topNormal(PolyMesh& mesh)
{
  // Normal storage must be requested before it can be updated. Recomputing here on each call keeps
  // a result read after a repair from being stale.
  mesh.request_face_normals();
  mesh.update_face_normals();
  for (const auto f : mesh.faces()) {
    bool top = true;
    for (const auto v : mesh.fv_range(f))
      top = top && mesh.point(v)[2] == 1.0f;
    if (top)
      return mesh.normal(f);
  }
  // A zero normal fails both the inward and the outward check, so a missing top side cannot pass
  // unnoticed.
  return { 0, 0, 0 };
}

osg::ref_ptr<osg::Geometry> trianglesGeometry(const std::vector<osg::Vec3>& corners)
{
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  // Corners are stored triangle by triangle without indices, so neighbouring triangles are joined
  // only if the reader merges equal positions.
  geometry->setVertexArray(new osg::Vec3Array(corners.begin(), corners.end()));
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, static_cast<int>(corners.size())));
  return geometry;
}

TEST(NodeToPolyMesh, MergesEqualPositionsWithinOneGeometryOnly)
{
  // Two triangles sharing the edge (1,0,0)-(0,1,0).
  const std::vector<osg::Vec3> first = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
  // The shared edge runs the opposite way to the first triangle's, so both windings agree and can
  // form one surface. Merging turns 6 corners into 4 vertices.
  const std::vector<osg::Vec3> second = { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };
  std::vector<osg::Vec3> both = first;
  both.insert(both.end(), second.begin(), second.end());

  osg::ref_ptr<osg::Geode> oneGeometry = new osg::Geode;
  oneGeometry->addDrawable(trianglesGeometry(both));
  const PolyMesh merged = geometry::nodeToPolyMesh(oneGeometry, osg::Matrixd::identity());
  EXPECT_EQ(merged.n_vertices(), 4u);
  EXPECT_EQ(merged.n_faces(), 2u);

  osg::ref_ptr<osg::Geode> twoGeometries = new osg::Geode;
  twoGeometries->addDrawable(trianglesGeometry(first));
  twoGeometries->addDrawable(trianglesGeometry(second));
  // The same triangles in separate drawables must keep all 6 vertices, even though two positions
  // coincide.
  const PolyMesh apart = geometry::nodeToPolyMesh(twoGeometries, osg::Matrixd::identity());
  EXPECT_EQ(apart.n_vertices(), 6u);
  EXPECT_EQ(apart.n_faces(), 2u);

  const PolyMesh closedBox = geometry::nodeToPolyMesh(kernelFixtures::box({ 0, 0, 0 }, { 1, 1, 1 }),
                                                      osg::Matrixd::identity());
  EXPECT_EQ(closedBox.n_vertices(), 8u);
  EXPECT_EQ(closedBox.n_faces(), 12u);
  EXPECT_EQ(borderHalfedgeCount(closedBox), 0);
}

TEST(NodeToPolyMesh, DropsDegenerateAndNonFiniteTrianglesKeepsHiddenOnesAndMoves)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::ref_ptr<osg::Geode> shown = new osg::Geode;
  shown->addDrawable(trianglesGeometry({ { 0, 0, 0 },
                                         { 1, 0, 0 },
                                         { 0, 1, 0 }, // kept
                                         { 0, 0, 0 },
                                         { 0, 0, 0 },
                                         { 0, 0, 1 }, // two equal corners
                                         { nan, 0, 0 },
                                         { 2, 0, 0 },
                                         { 2, 1, 0 } })); // not finite
  root->addChild(shown);
  osg::ref_ptr<osg::Geode> hidden = kernelFixtures::plate(1.0, 5.0);
  // A zero mask makes an ordinary visitor skip the node, so its triangles show up only if the
  // conversion ignores masks.
  hidden->setNodeMask(0);
  root->addChild(hidden);

  const PolyMesh mesh = geometry::nodeToPolyMesh(root, osg::Matrixd::translate(10, 0, 0));
  // One triangle survives from the first geode, and the hidden plate's quad adds two.
  EXPECT_EQ(mesh.n_faces(), 1u + 2u);
  for (const auto v : mesh.vertices())
    EXPECT_GE(mesh.point(v)[0], 9.0f);

  EXPECT_EQ(geometry::nodeToPolyMesh(nullptr, osg::Matrixd::identity()).n_faces(), 0u);
}

TEST(PolyMeshToGeode, GivesThreeMovedVerticesPerFaceWithNormals)
{
  const PolyMesh mesh = cube({});
  osg::ref_ptr<osg::Geode> geode =
    geometry::polyMeshToGeode(mesh, osg::Matrixd::translate(0, 0, 5));
  ASSERT_EQ(geode->getNumDrawables(), 1u);
  const osg::Geometry* geometry = geode->getDrawable(0)->asGeometry();
  const auto* vertices = dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray());
  ASSERT_NE(vertices, nullptr);
  // Vertices are not shared between faces: 12 triangles times 3 corners is 36.
  EXPECT_EQ(vertices->size(), 36u);
  for (const osg::Vec3& v : *vertices)
    EXPECT_GE(v.z(), 5.0f);
  ASSERT_NE(geometry->getNormalArray(), nullptr);
  EXPECT_EQ(geometry->getNormalArray()->getNumElements(), 36u);

  // An empty mesh still gives one drawable with an empty vertex array, so callers can read
  // drawable 0 in either case.
  osg::ref_ptr<osg::Geode> empty = geometry::polyMeshToGeode(PolyMesh(), osg::Matrixd::identity());
  ASSERT_EQ(empty->getNumDrawables(), 1u);
  EXPECT_EQ(empty->getDrawable(0)->asGeometry()->getVertexArray()->getNumElements(), 0u);
}

TEST(MergeDuplicateVertices, WeldsASoupAndTurnsAClosedInwardCubeOutward)
{
  PolyMesh soup = cube({ /*inward*/ true, {}, /*soup*/ true });
  // A sliver whose last two corners sit at the same place: gone once positions are welded.
  soup.add_face(soup.add_vertex({ 0, 0, 0 }), soup.add_vertex({ 1, 0, 0 }),
                soup.add_vertex({ 1, 0, 0 }));
  ASSERT_LT(signedVolume(soup), 0.0);
  const std::size_t soupVertices = soup.n_vertices();

  const PolyMesh merged = geometry::mergeDuplicateVertices(soup);
  // The 8 isolated, 36 soup and 3 sliver vertices collapse onto the cube's 8 corners.
  EXPECT_EQ(merged.n_vertices(), 8u);
  EXPECT_EQ(merged.n_faces(), 12u);
  EXPECT_EQ(borderHalfedgeCount(merged), 0);
  EXPECT_NEAR(signedVolume(merged), 6.0, 1e-9);
  // The input must be left alone; the repaired mesh is the return value.
  EXPECT_EQ(soup.n_vertices(), soupVertices);
}

TEST(FillMeshHoles, ClosesTwoHolesWithEitherTriangulation)
{
  for (const bool delaunay : { false, true }) {
    SCOPED_TRACE(delaunay);
    PolyMesh mesh = cube({ false, { /*bottom*/ 0, topSide } });
    ASSERT_EQ(borderHalfedgeCount(mesh), 8);
    geometry::fillMeshHoles(mesh, delaunay);
    EXPECT_EQ(borderHalfedgeCount(mesh), 0);
    // Eight triangles remain on the four walls, and each square hole needs two more.
    EXPECT_EQ(mesh.n_faces(), 12u);
    EXPECT_NEAR(signedVolume(mesh), 6.0, 1e-9);
  }
}

// Two holes of a six-sided double pyramid that touch at the top apex, whose vertex is split
// between the faces on either side: one border loop passing twice through the apex position.
TEST(FillMeshHoles, ClosesHolesTouchingAtACornerWithoutASlit)
{
  for (const bool delaunay : { false, true }) {
    SCOPED_TRACE(delaunay);
    PolyMesh mesh;
    std::vector<PolyMesh::VertexHandle> ring;
    for (int i = 0; i < 6; ++i) {
      const double angle = i * M_PI / 3.0;
      ring.push_back(mesh.add_vertex(PolyMesh::Point(std::cos(angle), std::sin(angle), 0.0)));
    }
    const PolyMesh::VertexHandle bottom = mesh.add_vertex({ 0, 0, -1 });
    const PolyMesh::VertexHandle apexA = mesh.add_vertex({ 0, 0, 1 });
    const PolyMesh::VertexHandle apexB = mesh.add_vertex({ 0, 0, 1 });
    // Segments 0 and 3 get no upper face. The border then runs ring 0, ring 1, apexA, ring 3, ring
    // 4, apexB and back: six edges in a single loop.
    for (int i = 0; i < 6; ++i) {
      const PolyMesh::VertexHandle next = ring[std::size_t((i + 1) % 6)];
      mesh.add_face(bottom, next, ring[std::size_t(i)]);
      if (i != 0 && i != 3)
        mesh.add_face(i < 3 ? apexA : apexB, ring[std::size_t(i)], next);
    }
    ASSERT_EQ(borderHalfedgeCount(mesh), 6);

    geometry::fillMeshHoles(mesh, delaunay);
    EXPECT_EQ(borderHalfedgeCount(mesh), 0);
    // Welded by position, as a reader of the written file does, the shell stays closed.
    const PolyMesh welded = geometry::mergeDuplicateVertices(mesh);
    EXPECT_EQ(borderHalfedgeCount(welded), 0);
    // Six lower and six upper triangles: the ten built here plus one for each hole.
    EXPECT_EQ(welded.n_faces(), 12u);
    EXPECT_GT(signedVolume(welded), 0.0);
  }
}

TEST(DispatchMeshRepair, TurnsClosedAndOpenInwardMeshesOutward)
{
  struct Case
  {
    const char* name;
    std::vector<int> missingSides;
  };
  for (const Case& c : { Case{ "closed", {} }, Case{ "open", { /*bottom*/ 0 } } }) {
    SCOPED_TRACE(c.name);
    PolyMesh mesh = cube({ /*inward*/ true, c.missingSides });
    // An open mesh has no enclosed volume to judge by, so the direction is read from the top face,
    // which both cases keep.
    ASSERT_LT(topNormal(mesh)[2], 0.0f);
    geometry::dispatchMeshRepair(mesh);
    EXPECT_GT(topNormal(mesh)[2], 0.0f);
  }
}

TEST(RepeatMeshCleanup, StitchesANearlyTouchingSideAndCollectsGarbage)
{
  PolyMesh mesh = cube({ false, {}, false, /*topGap*/ 0.05f });
  // The box without its lid and the loose lid each have four open edges.
  ASSERT_EQ(borderHalfedgeCount(mesh), 8);
  geometry::repeatMeshCleanup(mesh);
  EXPECT_EQ(borderHalfedgeCount(mesh), 0);
  // Deleted elements still count until garbage is collected, so getting exactly 8 from the initial
  // 12 vertices shows that the collection ran.
  EXPECT_EQ(mesh.n_vertices(), 8u);
  EXPECT_EQ(mesh.n_faces(), 12u);

  // Beyond the largest tolerance nothing is stitched.
  PolyMesh apart = cube({ false, {}, false, /*topGap*/ 0.6f });
  geometry::repeatMeshCleanup(apart);
  EXPECT_EQ(borderHalfedgeCount(apart), 8);
}

TEST(TransformGeometry, MovesSinglePrecisionVerticesInPlaceOnly)
{
  osg::ref_ptr<osg::Geometry> moved = trianglesGeometry({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } });
  const unsigned int countBefore = moved->getVertexArray()->getModifiedCount();
  // Row-vector convention applies the left matrix first: (1,0,0) is scaled to (2,0,0), then moved
  // to (2,0,3). The other order would double the shift to 6.
  geometry::transformGeometry(moved,
                              osg::Matrixd::scale(2, 2, 2) * osg::Matrixd::translate(0, 0, 3));
  const auto& vertices = *static_cast<const osg::Vec3Array*>(moved->getVertexArray());
  EXPECT_EQ(vertices[1], osg::Vec3(2, 0, 3));
  // The modified count is how the renderer learns that it must upload the array again.
  EXPECT_GT(moved->getVertexArray()->getModifiedCount(), countBefore);
  EXPECT_EQ(moved->getBound().center().z(), 3.0f);

  osg::ref_ptr<osg::Geometry> doubles = new osg::Geometry;
  osg::ref_ptr<osg::Vec3dArray> doublePoints = new osg::Vec3dArray;
  doublePoints->push_back({ 1, 1, 1 });
  doubles->setVertexArray(doublePoints);
  // Double-precision vertices are expected to keep their values, so a caller cannot count on them
  // being moved.
  geometry::transformGeometry(doubles, osg::Matrixd::translate(5, 5, 5));
  EXPECT_EQ((*static_cast<const osg::Vec3dArray*>(doubles->getVertexArray()))[0],
            osg::Vec3d(1, 1, 1));
  // A null geometry must be tolerated; the check is simply that the call returns.
  geometry::transformGeometry(nullptr, osg::Matrixd::identity());
}

} // namespace
