/*
 * Builds a geode that draws a caller's point array as a coloured line on top of the scene. The
 * geometry is set up for points that change, and the state set on the geode decides how the line
 * looks.
 */
#include "geometry/gum/createLineStripGeode.h"

#include <osg/Geometry>
#include <osg/LineWidth>
#include <osg/Material>

namespace geometry {

osg::ref_ptr<osg::Geode> createLineStripGeode(osg::Vec3Array& points, const osg::Vec4& colour,
                                              double width)
{
  auto geometry = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
  geometry->setVertexArray(&points);
  // The count is fixed here, so points appended to the array later are not drawn.
  geometry->addPrimitiveSet(
    new osg::DrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(points.size())));
  // A display list would freeze the vertices as first drawn.
  geometry->setUseDisplayList(false);
  geometry->setUseVertexBufferObjects(true);
  // DYNAMIC makes a threaded viewer finish drawing this geometry before the next update may alter
  // it.
  geometry->setDataVariance(osg::Object::DYNAMIC);

  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(geometry.get());
  osg::StateSet* state = geode->getOrCreateStateSet();
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  state->setAttributeAndModes(new osg::LineWidth(static_cast<float>(width)),
                              osg::StateAttribute::ON);
  auto material = osg::ref_ptr<osg::Material>(new osg::Material);
  material->setAmbient(osg::Material::FRONT, colour);
  material->setDiffuse(osg::Material::FRONT, colour);
  // The geometry has no colour array; with this colour mode OSG also sets the current colour from
  // the diffuse colour, which is what shows while lighting is off.
  material->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
  state->setAttribute(material.get());
  return geode;
}

} // namespace geometry
