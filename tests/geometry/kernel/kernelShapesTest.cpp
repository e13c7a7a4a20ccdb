/*
 * Checks the curve, surface, solid and tessellation functions on shapes whose lengths, areas and
 * volumes can be worked out by hand. The helpers build simple inputs and measure results, so the
 * tests compare quantities and point positions rather than the kernel's internal structure.
 * Unusable input is tested beside good input: the expected answer is usually a null handle, null
 * shape or empty container, while repeated curve points must throw. The tests share no state and
 * can run in any order.
 */
#include "geometry/occt/filletShapeEdges.h"
#include "geometry/occt/makeBSplineCurve.h"
#include "geometry/occt/makeFaceFromBoundaries.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/occt/makeWirePrism.h"
#include "geometry/occt/sampleCurve.h"
#include "geometry/occt/sampleCurveByStep.h"
#include "geometry/occt/shapeToGeode.h"
#include "geometry/occt/splitShapeByPlane.h"
#include "kernelFixtures.h"

#include <osg/Geometry>
#include <osg/io_utils>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <GC_MakeSegment.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

namespace {

osg::ref_ptr<osg::Vec3dArray> points(std::initializer_list<osg::Vec3d> list)
{
  return new osg::Vec3dArray(list.begin(), list.end());
}

// The border of the unit square in z = 0 as four rows of 5 points, meeting end to end.
geometry::BoundaryList unitSquareRows()
{
  // The first corner is repeated at the end so that side 3 can read corners[side + 1] and close
  // the loop without a modulo.
  const osg::Vec3d corners[5] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 }, { 0, 0, 0 } };
  geometry::BoundaryList rows;
  for (int side = 0; side < 4; ++side) {
    osg::ref_ptr<osg::Vec3dArray> row = new osg::Vec3dArray;
    // k includes 4, so a row ends exactly where the next one starts: side 1 runs (1,0,0),
    // (1,0.25,0) and on to (1,1,0).
    for (int k = 0; k <= 4; ++k)
      row->push_back(corners[side] + (corners[side + 1] - corners[side]) * (k / 4.0));
    rows.push_back(row);
  }
  return rows;
}

double area(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  // Surface properties are computed with unit density, so the mass is the area.
  return props.Mass();
}

double volume(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // The mass is the enclosed volume, and its sign follows the orientation of the faces. Expecting
  // a positive value therefore also checks that the solid is not inside out.
  return props.Mass();
}

int faceCount(const TopoDS_Shape& shape)
{
  int count = 0;
  // The explorer visits occurrences, so a face reached through two parents would count twice.
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next())
    ++count;
  return count;
}

TopoDS_Shape squareFace(double size, double z)
{
  // The four limits are parameters on the plane. With a +z normal its axes are the world's x and
  // y, so the square covers 0 to size in both and has a corner on the z axis, unlike the centred
  // plate fixture.
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), 0, size, 0, size).Face();
}

TopoDS_Shape squareWire(double from, double to, double z)
{
  // The final argument adds the closing edge from the fourth point to the first; without it the
  // wire would be open.
  return BRepBuilderAPI_MakePolygon(gp_Pnt(from, from, z), gp_Pnt(to, from, z), gp_Pnt(to, to, z),
                                    gp_Pnt(from, to, z), Standard_True)
    .Wire();
}

TEST(MakeBSplineCurve, NeedsThreePointsAndPassesThroughThem)
{
  // A missing array and a list that is too short are both answered with a null handle, not an
  // exception.
  EXPECT_TRUE(geometry::makeBSplineCurve(nullptr).IsNull());
  EXPECT_TRUE(geometry::makeBSplineCurve(points({ { 0, 0, 0 }, { 1, 0, 0 } })).IsNull());

  const osg::ref_ptr<osg::Vec3dArray> three = points({ { 0, 0, 0 }, { 1, 1, 0 }, { 2, 0, 1 } });
  const opencascade::handle<Geom_BSplineCurve> curve = geometry::makeBSplineCurve(three);
  ASSERT_FALSE(curve.IsNull());
  for (const osg::Vec3d& p : *three) {
    // Asking for the lowest distance raises an exception when the projection found no point, so
    // the count is asserted first.
    GeomAPI_ProjectPointOnCurve onCurve(gp_Pnt(p.x(), p.y(), p.z()), curve);
    ASSERT_GT(onCurve.NbPoints(), 0);
    EXPECT_LT(onCurve.LowerDistance(), 1e-6);
  }
  // Two equal consecutive points are a kernel error the caller's boundary catches.
  EXPECT_ANY_THROW(geometry::makeBSplineCurve(points({ { 0, 0, 0 }, { 0, 0, 0 }, { 1, 0, 0 } })));
}

TEST(SampleCurve, SamplesByCountOrByStepWithInfiniteBoundsClamped)
{
  // A segment built this way is parametrised by length, here from 0 to 1, so equal parameter steps
  // are equal distances.
  const opencascade::handle<Geom_Curve> unitSegment(
    GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Value());
  osg::ref_ptr<osg::Vec3Array> byCount = geometry::sampleCurve(unitSegment, 4);
  // The count means intervals, not points: 4 intervals give 5 points at x = 0, 0.25, 0.5, 0.75 and
  // 1.
  ASSERT_EQ(byCount->size(), 5u);
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_FLOAT_EQ((*byCount)[k].x(), 0.25f * k);

  // Zero is expected to act like 100 intervals, and a negative count to give an empty array that
  // is still non-null. Sampling by step gives 101 points on a length of 1, a spacing of 0.01.
  EXPECT_EQ(geometry::sampleCurve(unitSegment, 0)->size(), 101u);
  EXPECT_TRUE(geometry::sampleCurve(unitSegment, -1)->empty());
  EXPECT_EQ(geometry::sampleCurveByStep(unitSegment)->size(), 101u);
  // The expected value is 0.37 rounded to single precision and widened again. Plain 0.37 differs
  // by far more than the few units in the last place that this comparison allows.
  EXPECT_DOUBLE_EQ((*geometry::sampleCurveByStep(unitSegment))[37].x(), double(0.37f));

  // An unbounded line has practically infinite parameter limits. They are expected to be clamped
  // to -1 and 1, so two intervals give the points at y = -1, 0 and 1.
  const opencascade::handle<Geom_Curve> line = new Geom_Line(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
  osg::ref_ptr<osg::Vec3Array> onLine = geometry::sampleCurve(line, 2);
  ASSERT_EQ(onLine->size(), 3u);
  EXPECT_EQ(onLine->front(), osg::Vec3(0, -1, 0));
  EXPECT_EQ(onLine->back(), osg::Vec3(0, 1, 0));

  EXPECT_FALSE(geometry::sampleCurve(nullptr, 4));
  EXPECT_FALSE(geometry::sampleCurveByStep(nullptr));
}

TEST(MakeSurfaceFromBoundaries, SpansFourOrTwoRowsOnly)
{
  const geometry::BoundaryList square = unitSquareRows();
  const opencascade::handle<Geom_Surface> filled = geometry::makeSurfaceFromBoundaries(square);
  ASSERT_FALSE(filled.IsNull());
  double u0, u1, v0, v1;
  // The parameter range is read from the surface rather than assumed to be 0 to 1. By symmetry the
  // middle of a flat square patch is (0.5, 0.5, 0).
  filled->Bounds(u0, u1, v0, v1);
  const gp_Pnt middle = filled->Value((u0 + u1) / 2, (v0 + v1) / 2);
  EXPECT_NEAR(middle.Distance(gp_Pnt(0.5, 0.5, 0)), 0.0, 1e-6);

  const geometry::BoundaryList twoRows = { points({ { 0, 0, 0 }, { 1, 0, 0.2 }, { 2, 0, 0 } }),
                                           points({ { 0, 1, 0 }, { 1, 1, 0.2 }, { 2, 1, 0 } }) };
  EXPECT_FALSE(geometry::makeSurfaceFromBoundaries(twoRows).IsNull());

  // Each bad list breaks one condition: a row too few, a row of two points, a null row, and no
  // rows at all. Starting from the valid square ties the null result to that one change.
  geometry::BoundaryList three = square;
  three.pop_back();
  geometry::BoundaryList shortRow = square;
  shortRow[2] = points({ { 1, 1, 0 }, { 0, 1, 0 } });
  geometry::BoundaryList missingRow = square;
  missingRow[1] = nullptr;
  geometry::BoundaryList none;
  for (const geometry::BoundaryList* rows : { &three, &shortRow, &missingRow, &none })
    EXPECT_TRUE(geometry::makeSurfaceFromBoundaries(*rows).IsNull());
}

// Long rows are interpolated once and their curves reused: a row edited in place must still give
// the surface of its new points.
TEST(MakeSurfaceFromBoundaries, FollowsARowEditedInPlace)
{
  constexpr int rowPoints = 40;
  geometry::BoundaryList rows;
  const osg::Vec3d corners[5] = { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } };
  for (int side = 0; side < 4; ++side) {
    osg::ref_ptr<osg::Vec3dArray> row = new osg::Vec3dArray;
    // Dividing by rowPoints - 1 puts the last point (39/39) exactly on the next corner, so
    // neighbouring rows still meet.
    for (int k = 0; k < rowPoints; ++k)
      row->push_back(corners[side] + (corners[side + 1] - corners[side]) * (k / (rowPoints - 1.0)));
    rows.push_back(row);
  }
  // Captures the rows by reference, so the second call sees the edited points. The 11 by 11 grid
  // includes the patch borders, where the raised row lies, and the search starts at zero, so
  // heights below the plane do not register.
  const auto heightNearFirstRow = [&] {
    const opencascade::handle<Geom_Surface> surface = geometry::makeSurfaceFromBoundaries(rows);
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    double highest = 0.0;
    for (int i = 0; i <= 10; ++i) {
      for (int j = 0; j <= 10; ++j)
        highest =
          std::max(highest, surface->Value(u0 + (u1 - u0) * i / 10, v0 + (v1 - v0) * j / 10).Z());
    }
    return highest;
  };
  ASSERT_NEAR(heightNearFirstRow(), 0.0, 1e-9);
  // The end points stay at zero to keep the corners joined. The bump peaks at about 0.5 near k =
  // 19, leaving room above the 0.4 limit for the coarse grid. The array's address and size do not
  // change and dirty() is not called, so curves reused on those signs alone would still give the
  // flat surface.
  for (int k = 1; k + 1 < rowPoints; ++k)
    (*rows[0])[k].z() = 0.5 * std::sin(osg::PI * k / (rowPoints - 1.0));
  EXPECT_GT(heightNearFirstRow(), 0.4);
}

TEST(MakeFaceFromBoundaries, DrapesTheRectangleOrGivesTheNullShape)
{
  osg::ref_ptr<osg::Geode> plate = kernelFixtures::plate(2.0, 1.0);
  const osg::Matrixd placement = osg::Matrixd::identity();

  // The first two lengths are half sides, giving a 2 by 1 rectangle, and the 0.25 offset lifts it
  // from the plate's z = 1 to 1.25. The bounding box is widened by the shape's tolerance, hence
  // the loose 1e-3.
  const TopoDS_Shape face =
    geometry::makeFaceFromBoundaries(placement, plate, 1.0, 0.5, 0.25, 0.25);
  ASSERT_FALSE(face.IsNull());
  EXPECT_NEAR(area(face), 2.0 * 1.0, 1e-3);
  Bnd_Box bounds;
  BRepBndLib::Add(face, bounds);
  double x0, y0, z0, x1, y1, z1;
  bounds.Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(z0, 1.25, 1e-3);
  EXPECT_NEAR(z1, 1.25, 1e-3);
  // The overload that takes the node before the matrix must accept the same input.
  EXPECT_FALSE(geometry::makeFaceFromBoundaries(plate, placement, 1.0, 0.5, 0.25, 0.25).IsNull());

  // A side beyond the plate misses; a spacing longer than a side leaves too few samples.
  EXPECT_TRUE(geometry::makeFaceFromBoundaries(placement, plate, 3.0, 0.5, 0.0, 0.25).IsNull());
  // The spacing of 1.5 exceeds the rectangle's shorter side, which is 2 * 0.5 = 1.
  EXPECT_TRUE(geometry::makeFaceFromBoundaries(placement, plate, 1.0, 0.5, 0.0, 1.5).IsNull());
}

TEST(MakeWirePrism, ExtrudesTheSingleProjectedOutline)
{
  const TopoDS_Shape plate = squareFace(4.0, 1.0);
  // The outline floats at z = 5 and has to be projected onto the plate at z = 1. Its 1 by 1 area
  // times the height 0.5 gives the expected volume.
  const TopoDS_Shape prism = geometry::makeWirePrism(plate, squareWire(1.0, 2.0, 5.0), 0.5);
  ASSERT_FALSE(prism.IsNull());
  EXPECT_NEAR(volume(prism), 1.0 * 0.5, 1e-6);

  // Beside the plate the outline meets nothing; through a box it lands on top and bottom.
  EXPECT_TRUE(geometry::makeWirePrism(plate, squareWire(10.0, 11.0, 5.0), 0.5).IsNull());
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape();
  EXPECT_TRUE(geometry::makeWirePrism(box, squareWire(1.0, 2.0, 5.0), 0.5).IsNull());
}

TEST(FilletShapeEdges, KeepsVerticalEdgesSharpUnlessAllAreAsked)
{
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape();
  // Just inside a vertical edge and just inside a top edge, both within the smallest radius.
  const gp_Pnt nearVerticalEdge(0.01, 0.01, 1.0);
  // Both probes lie 0.01 from two adjoining faces. A fillet of radius r removes such a point once
  // sqrt(2) * (r - 0.01) > r, that is for r above about 0.034: with r = 0.05 the point is 0.057
  // from the arc's axis and so outside.
  const gp_Pnt nearTopEdge(1.0, 0.01, 1.99);
  const auto state = [](const TopoDS_Shape& solid, const gp_Pnt& p) {
    return BRepClass3d_SolidClassifier(solid, p, 1e-7).State();
  };

  const TopoDS_Shape footKept = geometry::filletShapeEdges(box, false);
  ASSERT_FALSE(footKept.IsNull());
  // The vertical edge must survive while the top edge is cut; the second check shows that
  // filleting took place at all.
  EXPECT_EQ(state(footKept, nearVerticalEdge), TopAbs_IN);
  EXPECT_EQ(state(footKept, nearTopEdge), TopAbs_OUT);

  const TopoDS_Shape allRound = geometry::filletShapeEdges(box, true);
  ASSERT_FALSE(allRound.IsNull());
  EXPECT_EQ(state(allRound, nearVerticalEdge), TopAbs_OUT);
  EXPECT_EQ(state(allRound, nearTopEdge), TopAbs_OUT);

  EXPECT_TRUE(geometry::filletShapeEdges(TopoDS_Shape(), true).IsNull());
}

TEST(FilletShapeEdges, GivesTheNullShapeWhenNoRadiusFits)
{
  // Rounding the top and bottom edges of a side 0.05 high needs two radii within that height, so r
  // could be at most 0.025.
  const TopoDS_Shape sliver = BRepPrimAPI_MakeBox(2.0, 2.0, 0.05).Shape();
  EXPECT_TRUE(geometry::filletShapeEdges(sliver, true).IsNull());
}

TEST(SplitShapeByPlane, KeepsTheFacesOfOneSide)
{
  const TopoDS_Shape face = squareFace(2.0, 0.0);
  // The four numbers are the coefficients of ax + by + cz + d = 0, here x = 1, which cuts the 2 by
  // 2 square into halves of area 2.
  const TopoDS_Shape left = geometry::splitShapeByPlane(face, 1.0f, 0.0f, 0.0f, -1.0f);
  ASSERT_FALSE(left.IsNull());
  EXPECT_EQ(faceCount(left), 1);
  EXPECT_NEAR(area(left), 2.0, 1e-6);
  Bnd_Box bounds;
  BRepBndLib::Add(left, bounds);
  double x0, y0, z0, x1, y1, z1;
  bounds.Get(x0, y0, z0, x1, y1, z1);
  // Either half is accepted, as long as the result does not cross the plane. The small margin
  // absorbs the tolerance added to the bounding box.
  EXPECT_TRUE(x1 <= 1.0 + 1e-6 || x0 >= 1.0 - 1e-6) << x0 << " .. " << x1;
}

TEST(ShapeToGeode, GivesOneMovedGeometryPerFace)
{
  const osg::Matrixd shift = osg::Matrixd::translate(0, 0, 3);
  osg::ref_ptr<osg::Geode> plate = geometry::shapeToGeode(squareFace(2.0, 0.0), shift);
  ASSERT_EQ(plate->getNumDrawables(), 1u);
  const osg::Geometry* geometry = plate->getDrawable(0)->asGeometry();
  const auto& vertices = *static_cast<const osg::Vec3Array*>(geometry->getVertexArray());
  const auto& normals = *static_cast<const osg::Vec3Array*>(geometry->getNormalArray());
  // A flat square becomes two triangles that share no vertices, hence 2 * 3 = 6 positions and as
  // many normals.
  ASSERT_EQ(vertices.size(), 6u);
  ASSERT_EQ(normals.size(), 6u);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    EXPECT_FLOAT_EQ(vertices[i].z(), 3.0f);
    // The absolute value leaves the facing open; the next check still demands that all normals
    // agree.
    EXPECT_NEAR(std::abs(normals[i].z()), 1.0f, 1e-6f);
    EXPECT_EQ(normals[i], normals[0]);
  }

  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
  EXPECT_EQ(geometry::shapeToGeode(box, osg::Matrixd::identity())->getNumDrawables(), 6u);
  // A null shape must give a geode without drawables rather than a null pointer, since the result
  // is dereferenced directly.
  EXPECT_EQ(geometry::shapeToGeode(TopoDS_Shape(), shift)->getNumDrawables(), 0u);
}

} // namespace
