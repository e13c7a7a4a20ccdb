#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/createOrReplaceGumPiece.h"
#include "geometry/occt/updateGumPiece.h"

#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>

#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

namespace {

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

opencascade::handle<Geom_Surface> unitSquareInPlaneZ2()
{
  const opencascade::handle<Geom_Plane> plane =
    new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 2), gp_Dir(0, 0, 1)));
  return new Geom_RectangularTrimmedSurface(plane, 0.0, 1.0, 0.0, 1.0);
}

// Four rows around the unit square in z = 0, bulging up in the middle of each side.
geometry::BoundaryList squareRows()
{
  const osg::Vec3d corners[5] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 }, { 0, 0, 0 } };
  geometry::BoundaryList rows;
  for (int side = 0; side < 4; ++side) {
    osg::ref_ptr<osg::Vec3dArray> row = new osg::Vec3dArray;
    for (int k = 0; k <= 4; ++k) {
      const double t = k / 4.0;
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

  EXPECT_FALSE(geometry::createGumFillSurface(nullptr, "gumsurfaceF_x", 2));
}

TEST(CreateGumFillSurface, ReversesNormalsOfInnerPiecesOnly)
{
  const opencascade::handle<Geom_Surface> surface = unitSquareInPlaneZ2();
  const float front = normalsOf(geometry::createGumFillSurface(surface, "gumsurfaceF_a", 2))[0].z();
  ASSERT_NEAR(std::abs(front), 1.0f, 1e-6f);
  struct Case
  {
    const char* name;
    bool reversed;
  };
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
  geometry::updateGumPiece("gumsurfaceF_UR1_UR2", rows, pieces, group);
  EXPECT_TRUE(pieces.empty());
  EXPECT_EQ(group->getChild(0)->asGeode(), nullptr);

  pieces["gumsurfaceF_UR1_UR2"] = {};
  pieces["gumsurfaceB_UR1_UR2"] = {};
  geometry::updateGumPiece("gumsurfaceF_UR1_UR2", rows, pieces, group);
  ASSERT_EQ(pieces["gumsurfaceF_UR1_UR2"].size(), 4u);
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
  geometry::updateGumPiece("gumsurfaceF_UR1_UR2", { rows[0], rows[1], rows[2] }, pieces, group);
  EXPECT_EQ(group->getChild(0), shown);
}

TEST(CreateOrReplaceGumPiece, AppendsOnceThenReplaces)
{
  osg::ref_ptr<osg::Group> group = new osg::Group;
  geometry::createOrReplaceGumPiece("gumsurfaceF_UR1_UR2", squareRows(), group);
  ASSERT_EQ(group->getNumChildren(), 1u);
  osg::Node* first = group->getChild(0);
  EXPECT_EQ(verticesOf(first).size(), 256u);

  geometry::createOrReplaceGumPiece("gumsurfaceF_UR1_UR2", squareRows(), group);
  ASSERT_EQ(group->getNumChildren(), 1u);
  EXPECT_NE(group->getChild(0), first);
  EXPECT_EQ(group->getChild(0)->getName(), "gumsurfaceF_UR1_UR2");

  // The same rows give the same vertices in the same order, as the stage animation needs.
  osg::ref_ptr<osg::Group> again = new osg::Group;
  geometry::createOrReplaceGumPiece("gumsurfaceF_UR1_UR2", squareRows(), again);
  EXPECT_EQ(verticesOf(again->getChild(0)).asVector(), verticesOf(group->getChild(0)).asVector());

  geometry::createOrReplaceGumPiece("gumsurfaceB_UR1_UR2", {}, group);
  EXPECT_EQ(group->getNumChildren(), 1u);
}

} // namespace
