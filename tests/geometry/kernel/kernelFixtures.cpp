/*
 * Builds small scene nodes entirely in code, so tests know their corners and face counts in
 * advance. The tooth fixture wraps the box under a transform and adds the text descriptions that
 * carry its frame. Nodes are allocated afresh on each call, so a test may change one without
 * affecting another.
 */
#include "kernelFixtures.h"

#include <osg/Geometry>

namespace kernelFixtures {

osg::ref_ptr<osg::Geode> plate(double halfSize, double z)
{
  const float h = static_cast<float>(halfSize);
  const float zf = static_cast<float>(z);
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  // The corners run counter-clockwise seen from +z, which makes the quad's front face point up.
  vertices->push_back({ -h, -h, zf });
  vertices->push_back({ h, -h, zf });
  vertices->push_back({ h, h, zf });
  vertices->push_back({ -h, h, zf });
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices);
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry);
  return geode;
}

osg::ref_ptr<osg::Geode> box(const osg::Vec3& min, const osg::Vec3& max)
{
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  // Bits 0, 1 and 2 of i pick max over min for x, y and z: corner 5 (binary 101) is (max.x, min.y,
  // max.z). The index table below depends on this numbering.
  for (int i = 0; i < 8; ++i)
    corners->push_back(
      { (i & 1) ? max.x() : min.x(), (i & 2) ? max.y() : min.y(), (i & 4) ? max.z() : min.z() });
  // Two counter-clockwise triangles per side, seen from outside.
  const GLuint triangles[] = { 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                               2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5 };
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(corners);
  geometry->addPrimitiveSet(
    new osg::DrawElementsUInt(GL_TRIANGLES, std::size(triangles), triangles));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry);
  return geode;
}

osg::ref_ptr<osg::MatrixTransform> boxTooth(const std::string& name)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  tooth->setName(name);
  // X = p1 - p0 = (1, 0, 0); Z = (p3 - p2) x X = (0, 0, 1); Y = Z x X = (0, 1, 0).
  for (const char* entry : { "0/0/0", "1/0/0", "0/0/0", "0/-1/0" })
    tooth->addDescription(entry);
  tooth->addChild(box({ -1, -1, -1 }, { 1, 1, 1 }));
  return tooth;
}

} // namespace kernelFixtures
