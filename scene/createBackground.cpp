/*
 * Builds a subgraph that paints a vertical colour gradient behind the scene. The projection node
 * replaces the camera's projection and the absolute transform below it drops the view matrix, so
 * the quad stays put however the camera moves. The vertex and colour arrays share one corner
 * order: bottom left, bottom right, top right, top left.
 */
#include "scene/createBackground.h"

#include <osg/Depth>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>

#include <algorithm>

namespace scene {

namespace {

// Sizes both the quad and the projection; the two must stay equal for the quad to fill the view
// exactly.
constexpr float extent = 1024.0f;    // the projection's square, in its own units
constexpr float quadDepth = -100.0f; // beyond the projection's -1..1; the computed near/far
                                     // clamping brings it in range
constexpr float bottomShade = -0.1f;
constexpr float topShade = 0.2f;
constexpr int backgroundBin = -1;

float clampUnit(float value)
{
  return std::clamp(value, 0.0f, 1.0f);
}

osg::Vec4 shaded(const osg::Vec4& base, float shade)
{
  return osg::Vec4(clampUnit(base.r() + shade), clampUnit(base.g() + shade),
                   clampUnit(base.b() + shade), 1.0f);
}

} // namespace

osg::ref_ptr<osg::Projection> createBackground(const osg::Vec4& base)
{
  auto geometry = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
  geometry->setUseDisplayList(false);

  auto vertices = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  vertices->push_back(osg::Vec3(0.0f, 0.0f, quadDepth));
  vertices->push_back(osg::Vec3(extent, 0.0f, quadDepth));
  vertices->push_back(osg::Vec3(extent, extent, quadDepth));
  vertices->push_back(osg::Vec3(0.0f, extent, quadDepth));
  geometry->setVertexArray(vertices.get());

  auto indices = osg::ref_ptr<osg::DrawElementsUShort>(new osg::DrawElementsUShort(GL_POLYGON));
  // Runs round the corners counter-clockwise, so the outline does not cross itself.
  for (unsigned short i = 0; i < 4; ++i)
    indices->push_back(i);
  geometry->addPrimitiveSet(indices.get());

  auto texCoords = osg::ref_ptr<osg::Vec2Array>(new osg::Vec2Array);
  texCoords->push_back(osg::Vec2(0.0f, 0.0f));
  texCoords->push_back(osg::Vec2(1.0f, 0.0f));
  texCoords->push_back(osg::Vec2(1.0f, 1.0f));
  texCoords->push_back(osg::Vec2(0.0f, 1.0f));
  geometry->setTexCoordArray(0, texCoords.get());

  auto normals = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  normals->push_back(osg::Vec3(0.0f, 0.0f, 1.0f));
  geometry->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);

  auto colours = osg::ref_ptr<osg::Vec4Array>(new osg::Vec4Array);
  // The first two colours belong to the bottom edge and the last two to the top; interpolation
  // between them makes the gradient.
  colours->push_back(shaded(base, bottomShade));
  colours->push_back(shaded(base, bottomShade));
  colours->push_back(shaded(base, topShade));
  colours->push_back(shaded(base, topShade));
  geometry->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);

  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->setName("Background");
  geode->addDrawable(geometry.get());
  osg::StateSet* state = geode->getOrCreateStateSet();
  // With the depth test off OpenGL writes no depth either, so the quad cannot hide what is drawn
  // after it.
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  state->setRenderBinDetails(backgroundBin, "RenderBin");

  auto modelView = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  modelView->setMatrix(osg::Matrix::identity());
  // Ignores the transforms inherited from above, the camera's view matrix included.
  modelView->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
  modelView->addChild(geode.get());

  auto projection = osg::ref_ptr<osg::Projection>(new osg::Projection);
  // Maps 0..1024 onto the whole viewport on both axes, whatever its aspect ratio.
  projection->setMatrix(osg::Matrix::ortho(0.0, extent, 0.0, extent, -1.0, 1.0));
  // Traversals whose mask lacks bit 0 skip the background.
  projection->setNodeMask(1);
  projection->addChild(modelView.get());
  return projection;
}

} // namespace scene
