/*
 * Collects the end points of all grid lines in one array and draws them with a single GL_LINES
 * set, so two consecutive vertices make one line and one colour serves them all.
 */
#include "scene/createGridGeometry.h"

#include <osg/LineWidth>

#include <algorithm>

namespace scene {

osg::ref_ptr<osg::Geometry> createGridGeometry(int n, int step, double lineWidth,
                                               const osg::Vec4& colour)
{
  const float half = static_cast<float>(std::max(n, 0));
  auto vertices = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  const auto line = [&vertices](float x0, float y0, float x1, float y1) {
    vertices->push_back(osg::Vec3(x0, y0, 0.0f));
    vertices->push_back(osg::Vec3(x1, y1, 0.0f));
  };
  line(0.0f, -half, 0.0f, half);
  line(-half, 0.0f, half, 0.0f);
  // A step of 0 would keep k at 1 and never end the loop.
  if (step >= 1) {
    // With n = 5 and step 2, k is 1, 3 and 5, giving 2 + 3 * 4 = 14 lines. With n = 4 it stops at
    // 3, so the lines reach 4 but no border line closes the grid.
    for (int k = 1; k <= n; k += step) {
      const float at = static_cast<float>(k);
      line(at, -half, at, half);
      line(-at, -half, -at, half);
      line(-half, at, half, at);
      line(-half, -at, half, -at);
    }
  }

  auto geometry = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, static_cast<int>(vertices->size())));
  auto colours = osg::ref_ptr<osg::Vec4Array>(new osg::Vec4Array);
  colours->push_back(colour);
  geometry->setColorArray(colours.get(), osg::Array::BIND_PER_PRIMITIVE_SET);
  auto normals = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  normals->push_back(osg::Vec3(0.0f, -1.0f, 0.0f));
  geometry->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);
  geometry->getOrCreateStateSet()->setAttributeAndModes(
    new osg::LineWidth(static_cast<float>(lineWidth)), osg::StateAttribute::ON);
  return geometry;
}

} // namespace scene
