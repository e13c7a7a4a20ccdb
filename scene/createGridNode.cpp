/*
 * Wraps the plain line grid in its drawing state and scales it to millimetres.
 */
#include "scene/createGridNode.h"

#include "scene/createGridGeometry.h"

#include <osg/Geode>
#include <osg/PolygonOffset>

namespace scene {

namespace {
constexpr double gridUnitMm = 3.0;
constexpr float gridGrey = 0.9f;
} // namespace

osg::ref_ptr<osg::MatrixTransform> createGridNode(int n)
{
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(
    createGridGeometry(n, 1, 1.0, osg::Vec4(gridGrey, gridGrey, gridGrey, 1.0f)).get());
  osg::StateSet* state = geode->getOrCreateStateSet();
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  // Lets models in front of the grid hide its lines.
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
  state->setAttributeAndModes(new osg::PolygonOffset(1.0f, 1.0f), osg::StateAttribute::ON);
  state->setMode(GL_LINE_SMOOTH, osg::StateAttribute::ON);

  auto grid = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  grid->setName("transformGrid");
  // With n = 10 the lines run from -30 to 30 mm; their width is in pixels and stays the same.
  grid->setMatrix(osg::Matrix::scale(gridUnitMm, gridUnitMm, gridUnitMm));
  grid->addChild(geode.get());
  return grid;
}

} // namespace scene
