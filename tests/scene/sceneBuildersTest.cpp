/*
 * Checks the grid and background builders by reading the vertex and colour arrays they return,
 * with no viewer and no drawing. The grid tests share one helper that fixes the scale and colour,
 * so they vary just the two integer arguments. The background test walks from the projection
 * through its transform to the geode and compares the four vertex colours with a table.
 */
#include "scene/createBackground.h"
#include "scene/createGridGeometry.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/MatrixTransform>

#include <cmath>
#include <set>

namespace {

osg::ref_ptr<osg::Vec3Array> gridVertices(int n, int step)
{
  osg::ref_ptr<osg::Geometry> geometry =
    scene::createGridGeometry(n, step, 1.0, osg::Vec4(0.9f, 0.9f, 0.9f, 1.0f));
  // The returned ref_ptr takes its reference before the local geometry is released, so the array
  // outlives it.
  return static_cast<osg::Vec3Array*>(geometry->getVertexArray());
}

} // namespace

TEST(createGridGeometryTest, SmallModelLeavesOnlyTwoZeroLengthCentreLines)
{
  osg::ref_ptr<osg::Vec3Array> vertices = gridVertices(0, 1);
  ASSERT_EQ(vertices->size(), 4u);
  for (const osg::Vec3& v : *vertices)
    EXPECT_EQ(v, osg::Vec3(0.0f, 0.0f, 0.0f));
}

TEST(createGridGeometryTest, LinesAtEveryUnitOnBothSides)
{
  osg::ref_ptr<osg::Vec3Array> grid = gridVertices(10, 1);
  const osg::Vec3Array& vertices = *grid;
  // Four vertices for the two centre lines, then four lines of two vertices for each unit: 4 + 10
  // * 8 = 84.
  ASSERT_EQ(vertices.size(), 4u + 10u * 8u);
  std::set<float> verticalLines;
  for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
    const osg::Vec3& a = vertices[i];
    const osg::Vec3& b = vertices[i + 1];
    EXPECT_EQ(a.z(), 0.0f);
    // Equal x means the line runs along y, here from -10 to 10, hence the length of 20.
    if (a.x() == b.x()) {
      verticalLines.insert(a.x());
      EXPECT_EQ(std::abs(a.y() - b.y()), 20.0f);
    }
  }
  std::set<float> expected{ 0.0f };
  for (int k = 1; k <= 10; ++k) {
    expected.insert(static_cast<float>(k));
    expected.insert(static_cast<float>(-k));
  }
  EXPECT_EQ(verticalLines, expected);
}

TEST(createGridGeometryTest, StepBelowOneDoesNotLoop)
{
  EXPECT_EQ(gridVertices(5, 0)->size(), 4u);
  EXPECT_EQ(gridVertices(5, -2)->size(), 4u);
}

TEST(createBackgroundTest, GradientFromDarkerBottomToLighterTopClampedToOne)
{
  const struct
  {
    float base;
    float bottom;
    // Bottom is base - 0.1 and top base + 0.2, clamped: 0.95 gives 1.0 instead of 1.15, and 0.05
    // gives 0.0 instead of -0.05.
    float top;
  } cases[] = { { 0.70588f, 0.60588f, 0.90588f }, { 0.95f, 0.85f, 1.0f }, { 0.05f, 0.0f, 0.25f } };
  for (const auto& c : cases) {
    osg::ref_ptr<osg::Projection> background =
      scene::createBackground(osg::Vec4(c.base, c.base, c.base, 0.3f));
    auto* transform = dynamic_cast<osg::MatrixTransform*>(background->getChild(0));
    ASSERT_NE(transform, nullptr);
    auto* geode = dynamic_cast<osg::Geode*>(transform->getChild(0));
    ASSERT_NE(geode, nullptr);
    EXPECT_EQ(geode->getName(), "Background");
    const auto* colours =
      static_cast<const osg::Vec4Array*>(geode->getDrawable(0)->asGeometry()->getColorArray());
    ASSERT_EQ(colours->size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const float expected = i < 2 ? c.bottom : c.top;
      EXPECT_NEAR((*colours)[i].r(), expected, 1e-5) << "base " << c.base << " vertex " << i;
      // The alpha of 0.3 passed in must not reach the vertices.
      EXPECT_EQ((*colours)[i].a(), 1.0f);
    }
  }
}
