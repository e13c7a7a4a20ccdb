/*
 * Builds three lines of unit length in one geometry and leaves their size to the matrix transform
 * above them.
 */
#include "scene/createAxisNode.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LineWidth>

namespace scene {

namespace {
constexpr double axisLengthMm = 5.0;
constexpr float axisLineWidthPx = 5.0f;
} // namespace

osg::ref_ptr<osg::MatrixTransform> createAxisNode()
{
  auto vertices = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  const osg::Vec3 ends[] = { osg::X_AXIS, osg::Y_AXIS, osg::Z_AXIS };
  // Vertices 0 and 1 form the X line, 2 and 3 the Y line, 4 and 5 the Z line.
  for (const osg::Vec3& end : ends) {
    vertices->push_back(osg::Vec3(0.0f, 0.0f, 0.0f));
    vertices->push_back(end);
  }
  auto geometry = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
  geometry->setVertexArray(vertices.get());
  // One primitive set per line, starting at vertex 0, 2 and 4, so that each can have its own
  // colour.
  for (int first = 0; first < 6; first += 2)
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_LINES, first, 2));
  auto colours = osg::ref_ptr<osg::Vec4Array>(new osg::Vec4Array);
  colours->push_back(osg::Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  colours->push_back(osg::Vec4(0.0f, 1.0f, 0.0f, 1.0f));
  colours->push_back(osg::Vec4(0.0f, 0.0f, 1.0f, 1.0f));
  // Colour i goes to primitive set i, so the colours must keep the order of the ends array.
  geometry->setColorArray(colours.get(), osg::Array::BIND_PER_PRIMITIVE_SET);

  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(geometry.get());
  osg::StateSet* state = geode->getOrCreateStateSet();
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
  state->setAttributeAndModes(new osg::LineWidth(axisLineWidthPx), osg::StateAttribute::ON);

  auto axis = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  axis->setName("transformAxis");
  // The end (1, 0, 0) lands at (5, 0, 0); the line width is in pixels and does not scale along.
  axis->setMatrix(osg::Matrix::scale(axisLengthMm, axisLengthMm, axisLengthMm));
  axis->addChild(geode.get());
  return axis;
}

} // namespace scene
