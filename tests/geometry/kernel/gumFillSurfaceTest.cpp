/*
 * Tests how gum pieces are made from surfaces and boundary rows and put into the scene. A surface
 * is sampled on a grid of its parameters, triangulated, coloured and given normals whose direction
 * depends on the piece's name. The placement tests then follow a piece through two holders: the
 * map of registered rows and the group of shown nodes, where children are found by name. Updating
 * touches registered pieces alone and replaces shown children, while creating or replacing also
 * appends. Plain nodes serve as placeholders, so a child that became a geode tells that it was
 * replaced.
 */
#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/gumSurfacePlacement.h"

#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>
#include <osgUtil/DelaunayTriangulator>

#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

namespace {

// Expects a geode whose first drawable is a geometry; nothing is checked here, so tests assert the
// piece first where it may be missing.
const osg::Geometry& pieceGeometry(const osg::Node* piece)
{
  return *piece->asGeode()->getDrawable(0)->asGeometry();
}

const osg::Vec3Array& verticesOf(const osg::Node* piece)
{
  return *static_cast<const osg::Vec3Array*>(pieceGeometry(piece).getVertexArray());
}

const osg::Vec3Array& normalsOf(const osg::Node* piece)
{
  return *static_cast<const osg::Vec3Array*>(pieceGeometry(piece).getNormalArray());
}

// The plane's parameters run along x and y, so a sample at (u, v) lies at (u, v, 2) and can be
// compared directly with a grid of the unit square.
opencascade::handle<Geom_Surface> unitSquareInPlaneZ2()
{
  const opencascade::handle<Geom_Plane> plane =
    new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 2), gp_Dir(0, 0, 1)));
  return new Geom_RectangularTrimmedSurface(plane, 0.0, 1.0, 0.0, 1.0);
}

// Four rows around the unit square in z = 0, bulging up in the middle of each side.
geometry::BoundaryList squareRows()
{
  // The first corner is repeated at the end so that side 3 runs back to the start without a
  // special case.
  const osg::Vec3d corners[5] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 }, { 0, 0, 0 } };
  geometry::BoundaryList rows;
  for (int side = 0; side < 4; ++side) {
    osg::ref_ptr<osg::Vec3dArray> row = new osg::Vec3dArray;
    for (int k = 0; k <= 4; ++k) {
      const double t = k / 4.0;
      // The bulge is 0 at both ends and 0.05 at t = 0.5. Neighbouring rows therefore meet exactly
      // in the corners and form a closed outline.
      row->push_back(corners[side] + (corners[side + 1] - corners[side]) * t +
                     osg::Vec3d(0, 0, 0.2 * t * (1 - t)));
    }
    rows.push_back(row);
  }
  return rows;
}

osg::ref_ptr<osg::Node> namedNode(const std::string& name)
{
  osg::ref_ptr<osg::Node> node = new osg::Node;
  node->setName(name);
  return node;
}

TEST(CreateGumFillSurface, SamplesAGridOfTheParameterRectangle)
{
  osg::ref_ptr<osg::Geode> piece =
    geometry::createGumFillSurface(unitSquareInPlaneZ2(), "gumsurfaceF_UR1_UR2", 2);
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->getName(), "gumsurfaceF_UR1_UR2");
  const osg::Vec3Array& vertices = verticesOf(piece);
  // A grid of 2 steps has 3 x 3 = 9 vertices and 4 cells of two triangles each, hence 8 x 3
  // indices. In the same way 30 steps give 31 x 31 = 961 vertices.
  ASSERT_EQ(vertices.size(), 9u);
  EXPECT_EQ(pieceGeometry(piece).getPrimitiveSet(0)->getNumIndices(), 8u * 3u);
  for (const osg::Vec3& v : vertices) {
    EXPECT_FLOAT_EQ(v.z(), 2.0f);
    EXPECT_GE(v.x(), 0.0f);
    EXPECT_LE(v.x(), 1.0f);
  }
  const auto* material = dynamic_cast<const osg::Material*>(
    piece->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->getDiffuse(osg::Material::FRONT), osg::Vec4(0.74f, 0.55f, 0.53f, 1.0f));

  // An unbounded plane is sampled over -1..1; the design grid gives 961 vertices.
  const opencascade::handle<Geom_Surface> plane =
    new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
  osg::ref_ptr<osg::Geode> wide = geometry::createGumFillSurface(plane, "gumsurfaceF_x", 30);
  ASSERT_EQ(verticesOf(wide).size(), 961u);
  const osg::BoundingBox bounds = pieceGeometry(wide).getBoundingBox();
  EXPECT_FLOAT_EQ(bounds.xMin(), -1.0f);
  EXPECT_FLOAT_EQ(bounds.xMax(), 1.0f);

  // Without a surface there is no piece, and the caller gets null.
  EXPECT_FALSE(geometry::createGumFillSurface(nullptr, "gumsurfaceF_x", 2));
}

// Each grid is triangulated once; every piece, the first and the later ones, must still carry the
// triangulator's own result: its point order and its triangles.
TEST(CreateGumFillSurface, CarriesTheTriangulatorsResultForEveryPiece)
{
  const opencascade::handle<Geom_Surface> surface = unitSquareInPlaneZ2();
  // 30 comes back after 7, so a triangulation kept for one grid size must neither be used for
  // another nor be lost to it.
  for (const int n : { 30, 7, 30 }) {
    SCOPED_TRACE(n);
    osg::ref_ptr<osg::Vec3Array> grid = new osg::Vec3Array;
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; j <= n; ++j)
        grid->push_back(osg::Vec3(i * (1.0 / n), j * (1.0 / n), 0.0f));
    }
    osg::ref_ptr<osgUtil::DelaunayTriangulator> triangulator =
      new osgUtil::DelaunayTriangulator(grid.get());
    triangulator->triangulate();
    // Read after triangulate(), which sorts the points in place; the triangle indices refer to
    // that sorted order, not to the order in which the grid was filled.
    const osg::Vec3Array& expectedOrder = *triangulator->getInputPointArray();
    const osg::DrawElementsUInt& expectedTriangles = *triangulator->getTriangles();

    // The second call for the same size must give what the first one gave.
    for (int call = 0; call < 2; ++call) {
      osg::ref_ptr<osg::Geode> piece = geometry::createGumFillSurface(surface, "gumsurfaceF_a", n);
      const osg::Vec3Array& vertices = verticesOf(piece);
      ASSERT_EQ(vertices.size(), expectedOrder.size());
      for (std::size_t i = 0; i < vertices.size(); ++i) {
        // z is left out, as the grid lies at 0 and the surface at 2.
        EXPECT_FLOAT_EQ(vertices[i].x(), expectedOrder[i].x()) << i;
        EXPECT_FLOAT_EQ(vertices[i].y(), expectedOrder[i].y()) << i;
      }
      const auto* triangles =
        dynamic_cast<const osg::DrawElementsUInt*>(pieceGeometry(piece).getPrimitiveSet(0));
      ASSERT_NE(triangles, nullptr);
      EXPECT_EQ(triangles->getMode(), GLenum(GL_TRIANGLES));
      EXPECT_EQ(triangles->asVector(), expectedTriangles.asVector());
    }
  }
}

TEST(CreateGumFillSurface, ReversesNormalsOfInnerPiecesOnly)
{
  const opencascade::handle<Geom_Surface> surface = unitSquareInPlaneZ2();
  // The sign is taken from an F piece instead of being assumed. The temporary piece lives until
  // the end of this statement, long enough for the number to be copied out.
  const float front = normalsOf(geometry::createGumFillSurface(surface, "gumsurfaceF_a", 2))[0].z();
  // A normal with z near 0 would equal its own reverse, and the cases below could not tell the two
  // apart.
  ASSERT_NEAR(std::abs(front), 1.0f, 1e-6f);
  struct Case
  {
    const char* name;
    bool reversed;
  };
  // The names are close on purpose: gumsurfaceB_ is reversed but gumsurfaceBE_ is not, and of the
  // two Fill pieces the End one is reversed and the Begin one is not, although a B follows in
  // both.
  for (const Case& c : { Case{ "gumsurfaceB_a", true }, Case{ "gumsurfaceC_T_a", true },
                         Case{ "gumsurfaceFill_End_BUR7", true }, Case{ "gumsurfaceBE_UR7", false },
                         Case{ "gumsurfaceFill_Begin_BUR1", false } }) {
    SCOPED_TRACE(c.name);
    osg::ref_ptr<osg::Geode> piece = geometry::createGumFillSurface(surface, c.name, 2);
    for (const osg::Vec3& n : normalsOf(piece))
      EXPECT_FLOAT_EQ(n.z(), c.reversed ? -front : front);
  }
}

TEST(UpdateGumPiece, RefreshesOnlyRegisteredPiecesThatAreShown)
{
  const geometry::BoundaryList rows = squareRows();
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->addChild(namedNode("gumsurfaceF_UR1_UR2"));
  group->addChild(namedNode("other"));
  osg::Node* other = group->getChild(1);

  geometry::PieceMap pieces;
  // The name is shown but not registered: the child stays a plain node, and the map must not gain
  // an entry from being asked.
  geometry::updateGumPiece("gumsurfaceF_UR1_UR2", rows, pieces, group);
  EXPECT_TRUE(pieces.empty());
  EXPECT_EQ(group->getChild(0)->asGeode(), nullptr);

  pieces["gumsurfaceF_UR1_UR2"] = {};
  pieces["gumsurfaceB_UR1_UR2"] = {};
  geometry::updateGumPiece("gumsurfaceF_UR1_UR2", rows, pieces, group);
  ASSERT_EQ(pieces["gumsurfaceF_UR1_UR2"].size(), 4u);
  // The map keeps the given row itself, not a copy of its points.
  EXPECT_EQ(pieces["gumsurfaceF_UR1_UR2"][0], rows[0]);
  ASSERT_EQ(group->getNumChildren(), 2u);
  ASSERT_NE(group->getChild(0)->asGeode(), nullptr);
  EXPECT_EQ(verticesOf(group->getChild(0)).size(), 961u);
  EXPECT_EQ(group->getChild(1), other);

  // Registered but not shown: the map follows, the group gets nothing.
  geometry::updateGumPiece("gumsurfaceB_UR1_UR2", rows, pieces, group);
  EXPECT_EQ(pieces["gumsurfaceB_UR1_UR2"].size(), 4u);
  EXPECT_EQ(group->getNumChildren(), 2u);

  // Rows that span nothing leave the shown piece in place.
  osg::Node* shown = group->getChild(0);
  // Three of the four sides leave the outline open. The new piece cannot be built, and the child
  // on show must stay the very same node.
  geometry::updateGumPiece("gumsurfaceF_UR1_UR2", { rows[0], rows[1], rows[2] }, pieces, group);
  EXPECT_EQ(group->getChild(0), shown);
}

// A piece built beforehand (as the gum updater builds several side by side) is placed as the
// builders place their own: each child of the name gets a piece of its own.
TEST(UpdateGumPiece, PlacesAPieceBuiltBeforehand)
{
  const geometry::BoundaryList rows = squareRows();
  osg::ref_ptr<osg::Group> group = new osg::Group;
  // Two children of the same name, at 0 and 2, with another between them.
  for (const char* name : { "gumsurfaceF_UR1_UR2", "other", "gumsurfaceF_UR1_UR2" })
    group->addChild(namedNode(name));
  geometry::PieceMap pieces;
  pieces["gumsurfaceF_UR1_UR2"] = {};

  // No piece (its surface failed): the map follows, the group keeps its children.
  osg::Node* stale = group->getChild(0);
  geometry::updateGumPiece("gumsurfaceF_UR1_UR2", rows, pieces, group, nullptr);
  EXPECT_EQ(pieces["gumsurfaceF_UR1_UR2"].size(), 4u);
  EXPECT_EQ(group->getChild(0), stale);

  osg::ref_ptr<osg::Geode> built = new osg::Geode;
  built->setName("gumsurfaceF_UR1_UR2");
  // An empty geometry is enough, since the piece is placed as it is and its drawable serves only
  // to tell pieces apart.
  built->addDrawable(new osg::Geometry);
  geometry::updateGumPiece("gumsurfaceF_UR1_UR2", rows, pieces, group, built.get());
  // The first child of the name becomes the given piece itself. The second gets a separate node
  // with a drawable of its own, so a change to one does not show in the other.
  EXPECT_EQ(group->getChild(0), built.get());
  ASSERT_NE(group->getChild(2)->asGeode(), nullptr);
  EXPECT_NE(group->getChild(2), built.get());
  EXPECT_EQ(group->getChild(2)->getName(), "gumsurfaceF_UR1_UR2");
  EXPECT_NE(group->getChild(2)->asGeode()->getDrawable(0), built->getDrawable(0));

  osg::ref_ptr<osg::Group> stage = new osg::Group;
  // With null nothing is appended; with a piece, a group that lacks the name gains the given node.
  geometry::createOrReplaceGumPiece("gumsurfaceF_UR1_UR2", nullptr, stage);
  EXPECT_EQ(stage->getNumChildren(), 0u);
  geometry::createOrReplaceGumPiece("gumsurfaceF_UR1_UR2", built.get(), stage);
  ASSERT_EQ(stage->getNumChildren(), 1u);
  EXPECT_EQ(stage->getChild(0), built.get());
}

TEST(CreateOrReplaceGumPiece, AppendsOnceThenReplaces)
{
  osg::ref_ptr<osg::Group> group = new osg::Group;
  geometry::createOrReplaceGumPiece("gumsurfaceF_UR1_UR2", squareRows(), group);
  ASSERT_EQ(group->getNumChildren(), 1u);
  osg::Node* first = group->getChild(0);
  // 256 is 16 x 16, a grid of 15 steps, coarser than the 30 steps updateGumPiece uses above.
  EXPECT_EQ(verticesOf(first).size(), 256u);

  // The second call finds the name and replaces the child, so the count stays at one.
  geometry::createOrReplaceGumPiece("gumsurfaceF_UR1_UR2", squareRows(), group);
  ASSERT_EQ(group->getNumChildren(), 1u);
  EXPECT_NE(group->getChild(0), first);
  EXPECT_EQ(group->getChild(0)->getName(), "gumsurfaceF_UR1_UR2");

  // The same rows give the same vertices in the same order, as the stage animation needs.
  osg::ref_ptr<osg::Group> again = new osg::Group;
  // Built in a separate group, so two independent runs are compared, and exactly: moving from one
  // stage to the next pairs vertices by index.
  geometry::createOrReplaceGumPiece("gumsurfaceF_UR1_UR2", squareRows(), again);
  EXPECT_EQ(verticesOf(again->getChild(0)).asVector(), verticesOf(group->getChild(0)).asVector());

  // The name is new here, but without rows there is no piece to append.
  geometry::createOrReplaceGumPiece("gumsurfaceB_UR1_UR2", {}, group);
  EXPECT_EQ(group->getNumChildren(), 1u);
}

} // namespace
