/*
 * Compares the project's normal smoothing with osgUtil's on geometries chosen to be awkward:
 * collapsed triangles, shared positions, unused vertices, NaN and input without triangles. Each
 * case is a factory that is called twice, giving two equal but separate geometries. One goes
 * through the library and the other through the project's function, and the normal arrays are then
 * compared for presence, binding, size and raw bytes. The library's result is the only reference,
 * so no expected normals are written down here.
 */
#include "geometry/smoothNormals.h"

#include <osg/Geometry>
#include <osgUtil/SmoothingVisitor>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Points along each side: 81 vertices and 8 * 8 * 2 = 128 triangles.
constexpr int gridPoints = 9;

// A wavy grid of triangles whose first row is pulled into one point, as a gum piece's row is
// where its boundary shrinks to a chord end; the points are sums of products, so their normals
// need every bit of the sums.
osg::ref_ptr<osg::Geometry> collapsedGrid()
{
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (int i = 0; i < gridPoints; ++i) {
    for (int j = 0; j < gridPoints; ++j) {
      // With u = v = 0 the height is 0 too, so row 0 is nine separate vertices at the origin.
      const float u = i == 0 ? 0.0f : 0.37f * float(i);
      const float v = i == 0 ? 0.0f : 0.29f * float(j);
      vertices->push_back(osg::Vec3(u, v, std::sin(u * 1.3f) * std::cos(v * 0.7f) + 0.1f * u * v));
    }
  }
  osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (unsigned int i = 0; i + 1 < gridPoints; ++i) {
    for (unsigned int j = 0; j + 1 < gridPoints; ++j) {
      // Vertices are stored row by row. For i = 1, j = 2, a is 11 and b is 20, giving triangles
      // 11, 20, 12 and 12, 20, 21. In row 0, a and a + 1 coincide, so the first triangle of each
      // cell has no area.
      const unsigned int a = i * gridPoints + j;
      const unsigned int b = a + gridPoints;
      for (const unsigned int corner : { a, b, a + 1, a + 1, b, b + 1 })
        triangles->push_back(corner);
    }
  }
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(triangles.get());
  return geometry;
}

osg::ref_ptr<osg::Geometry> arrayGeometry(std::initializer_list<osg::Vec3> points, GLenum mode)
{
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(new osg::Vec3Array(points.begin(), points.end()));
  geometry->addPrimitiveSet(new osg::DrawArrays(mode, 0, GLsizei(points.size())));
  return geometry;
}

// Strips, a fan and quads meeting at shared positions, one of them reached as -0 and as +0.
osg::ref_ptr<osg::Geometry> mixedPrimitives()
{
  // Vertices 0 and 5 differ in the sign of zero: they compare equal but their bytes differ, so
  // matching positions by bytes would split them. Vertices 1 and 7 are equal outright.
  osg::ref_ptr<osg::Geometry> geometry =
    arrayGeometry({ { 0, 0, 0 }, { 1, 0, 0.2f }, { 0, 1, 0.1f }, { 1, 1, 0.7f }, { 2, 0.5f, 0 },
                    { -0.0f, 0, 0 }, { 0.3f, -1, 0.4f }, { 1, 0, 0.2f }, { 0.9f, 2, 1 } },
                  GL_TRIANGLE_STRIP);
  // Vertices 4 to 8: three triangles around vertex 4.
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_FAN, 4, 5));
  // Vertices 1 to 4 as one quad, overlapping the strip and the fan.
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 1, 4));
  return geometry;
}

// Holds a maker and not a geometry, because smoothing writes into its argument and both sides need
// an untouched copy.
struct Case
{
  const char* name;
  std::function<osg::ref_ptr<osg::Geometry>()> make;
};

// The normals are those of the library's smoothing to the bit, wherever they come from.
TEST(smoothNormalsTest, givesTheLibrarysNormalsBitForBit)
{
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
    { "grid with a collapsed row", collapsedGrid },
    { "strips, fans and quads sharing positions", mixedPrimitives },
    { "a vertex no triangle uses",
      [] {
        osg::ref_ptr<osg::Geometry> geometry =
          arrayGeometry({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 1 }, { 5, 5, 5 } }, GL_POINTS);
        // Draws the first three vertices, which leaves (5, 5, 5) to the points set alone.
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
        return geometry;
      } },
    { "a triangle of one point",
      [] { return arrayGeometry({ { 1, 2, 3 }, { 1, 2, 3 }, { 1, 2, 3 } }, GL_TRIANGLES); } },
    { "a position that is not a number",
      [=] {
        return arrayGeometry({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, notANumber, 1 } }, GL_TRIANGLES);
      } },
    { "lines only", [] { return arrayGeometry({ { 0, 0, 0 }, { 1, 0, 0 } }, GL_LINES); } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const osg::ref_ptr<osg::Geometry> library = c.make();
    const osg::ref_ptr<osg::Geometry> ours = c.make();
    osgUtil::SmoothingVisitor::smooth(*library);
    geometry::smoothNormals(*ours);
    const auto* expected = dynamic_cast<const osg::Vec3Array*>(library->getNormalArray());
    const auto* got = dynamic_cast<const osg::Vec3Array*>(ours->getNormalArray());
    // Having no normals is a valid outcome as long as both sides agree on it.
    ASSERT_EQ(expected == nullptr, got == nullptr);
    if (!expected)
      continue;
    EXPECT_EQ(ours->getNormalBinding(), library->getNormalBinding());
    // The byte comparison reads this many normals from both arrays, so the sizes must match first.
    ASSERT_EQ(got->size(), expected->size());
    // Bytes are compared because NaN is unequal to itself, and because == would hide a difference
    // between -0 and +0.
    EXPECT_EQ(std::memcmp(&got->front(), &expected->front(), expected->size() * sizeof(osg::Vec3)),
              0);
  }
}

} // namespace
