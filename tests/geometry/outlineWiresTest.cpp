/*
 * Checks the polygon and ellipse wire builders by measuring the OCCT shapes they return. Points go
 * in through a small array helper, and the resulting wire is walked, counted, boxed or measured
 * for length, so the checks rest on geometry and not on how the builder worked. Input that bounds
 * no area must give a null shape. Tests that go on to explore a wire assert that it is not null
 * first, because the explorers need a real shape.
 */
#include "geometry/occt/makeEllipseWire.h"
#include "geometry/occt/makePolygonWire.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

osg::ref_ptr<osg::Vec3dArray> points(std::initializer_list<osg::Vec3d> list)
{
  return new osg::Vec3dArray(list.begin(), list.end());
}

// The corners of the wire in edge order, each edge's start as the wire runs.
std::vector<osg::Vec3d> cornersInOrder(const TopoDS_Shape& wire)
{
  std::vector<osg::Vec3d> corners;
  // The wire explorer follows edges through their shared vertices, while TopExp_Explorer takes
  // them in stored order, so only this walk can prove the order of the corners.
  for (BRepTools_WireExplorer edges(TopoDS::Wire(wire)); edges.More(); edges.Next()) {
    const gp_Pnt p = BRep_Tool::Pnt(edges.CurrentVertex());
    corners.emplace_back(p.X(), p.Y(), p.Z());
  }
  return corners;
}

int edgeCount(const TopoDS_Shape& shape)
{
  int count = 0;
  for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next())
    ++count;
  return count;
}

} // namespace

TEST(MakePolygonWire, SkipsRepeatedPointsAndClosesOnce)
{
  struct Case
  {
    const char* what;
    osg::ref_ptr<osg::Vec3dArray> input;
  };
  // All four lie at z = 1, so a builder that dropped the height would miss each corner by 1.
  const osg::Vec3d a(0, 0, 1), b(2, 0, 1), c(2, 1, 1), d(0, 1, 1);
  const Case cases[] = {
    { "plain", points({ a, b, c, d }) },
    { "repeats inside", points({ a, a, b, c, c, c, d }) },
    { "first repeated at the end", points({ a, b, c, d, a }) },
    { "repeat within the kernel's tolerance", points({ a, b, b + osg::Vec3d(1e-9, 0, 0), c, d }) },
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const TopoDS_Shape wire = geometry::makePolygonWire(*k.input);
    ASSERT_FALSE(wire.IsNull());
    EXPECT_TRUE(BRep_Tool::IsClosed(wire));
    // A second closing edge, or a zero-length one at a repeated point, would make this five or
    // more.
    EXPECT_EQ(edgeCount(wire), 4);
    const std::vector<osg::Vec3d> corners = cornersInOrder(wire);
    // Must stop the test on a mismatch, since the loop below indexes four corners.
    ASSERT_EQ(corners.size(), 4u);
    const osg::Vec3d expected[] = { a, b, c, d };
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_LT((corners[i] - expected[i]).length(), 1e-6) << "corner " << i;
  }
}

TEST(MakePolygonWire, NeedsThreeDistinctCorners)
{
  const osg::Vec3d a(0, 0, 0), b(1, 0, 0);
  // { a, b, a } has three points but just two corners once the closing repeat is dropped, so
  // counting the input is not enough.
  for (const auto& input :
       { points({}), points({ a }), points({ a, a, a }), points({ a, b, a }), points({ a, b, b }) })
    EXPECT_TRUE(geometry::makePolygonWire(*input).IsNull()) << input->size() << " points";
}

TEST(MakeEllipseWire, OneClosedEdgeWithItsSeamOnTheMajorAxis)
{
  const double height = 2.5, major = 1.5, minor = 1.0;
  const TopoDS_Shape wire = geometry::makeEllipseWire(height, major, minor);
  ASSERT_FALSE(wire.IsNull());
  EXPECT_TRUE(BRep_Tool::IsClosed(wire));
  ASSERT_EQ(edgeCount(wire), 1);

  TopoDS_Vertex first, last;
  // On a closed wire both come back as the same vertex, so looking at the first is enough.
  TopExp::Vertices(TopoDS::Wire(wire), first, last);
  ASSERT_FALSE(first.IsNull());
  EXPECT_LT(BRep_Tool::Pnt(first).Distance(gp_Pnt(major, 0, height)), 1e-7);

  Bnd_Box box;
  // The two flags leave out triangulation and shape tolerance, so the box bounds the curve itself.
  BRepBndLib::AddOptimal(wire, box, false, false);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x0, -major, 1e-6);
  EXPECT_NEAR(x1, major, 1e-6);
  EXPECT_NEAR(y0, -minor, 1e-6);
  EXPECT_NEAR(y1, minor, 1e-6);
  EXPECT_NEAR(z0, height, 1e-6);
  EXPECT_NEAR(z1, height, 1e-6);

  // Ramanujan's perimeter is exact to far below this tolerance for so round an ellipse.
  TopExp_Explorer edge(wire, TopAbs_EDGE);
  constexpr double lengthTolerance = 1e-10;
  const double length =
    GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(edge.Current())), lengthTolerance);
  // h = (0.5 / 2.5)^2 = 0.04, which gives a perimeter of about 7.9327.
  const double h = std::pow((major - minor) / (major + minor), 2);
  const double perimeter = M_PI * (major + minor) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
  EXPECT_NEAR(length, perimeter, 1e-6);

  EXPECT_FALSE(geometry::makeEllipseWire(0.0, 1.0, 1.0).IsNull()) << "a circle is an ellipse";
}

TEST(MakeEllipseWire, RefusesAxesThatBoundNoEllipse)
{
  // NaN makes every ordered comparison false, so a check like minor > major would let it through;
  // each axis gets its own row.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double axes[][2] = { { 1.0, 1.5 }, { 1.5, -0.5 }, { 1.5, 0.0 },
                             { 0.0, 0.0 }, { nan, 1.0 },  { 1.5, nan } };
  for (const auto& ab : axes)
    EXPECT_TRUE(geometry::makeEllipseWire(1.0, ab[0], ab[1]).IsNull()) << ab[0] << ", " << ab[1];
}
