/*
 * Puts material, depth and blending settings on a state set owned by the caller, which must not be
 * null. `setTranslucentMaterial` adds its blending and then goes through `setMaterialColor`, so a
 * change to that function reaches translucent drawing too.
 */
#include "geometry/materials.h"

#include <osg/BlendColor>
#include <osg/BlendFunc>
#include <osg/Material>
#include <osg/StateSet>

namespace geometry {

void setMaterialColor(osg::StateSet* stateSet, double r, double g, double b, double a)
{
  const osg::Vec4 colour(r, g, b, a);
  osg::ref_ptr<osg::Material> material = new osg::Material;
  material->setAmbient(osg::Material::FRONT_AND_BACK, colour);
  material->setDiffuse(osg::Material::FRONT_AND_BACK, colour);
  material->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
  stateSet->setAttributeAndModes(material, osg::StateAttribute::ON);
  stateSet->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
}

// No colours are given to the material, because in this mode the current drawing colour takes the
// place of its ambient and diffuse values.
void setColorMaterial(osg::StateSet* stateSet)
{
  osg::ref_ptr<osg::Material> material = new osg::Material;
  material->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
  stateSet->setAttributeAndModes(material, osg::StateAttribute::ON);
  stateSet->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
}

// Calling `setMaterialColor` on the same state set later swaps the material but leaves the
// blending, the render bin and the lighting switch in place.
void setTranslucentMaterial(osg::StateSet* stateSet, double r, double g, double b, double a)
{
  stateSet->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
  stateSet->setMode(GL_BLEND, osg::StateAttribute::ON);
  stateSet->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
  stateSet->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);

  osg::ref_ptr<osg::BlendColor> blendColour = new osg::BlendColor(osg::Vec4(r, g, b, a));
  // These factors use only the blend colour's alpha, not that of the vertices: with a = 0.25 a
  // pixel becomes 0.25 of the new colour plus 0.75 of what was there.
  osg::ref_ptr<osg::BlendFunc> blendFunc =
    new osg::BlendFunc(osg::BlendFunc::CONSTANT_ALPHA, osg::BlendFunc::ONE_MINUS_CONSTANT_ALPHA,
                       osg::BlendFunc::CONSTANT_ALPHA, osg::BlendFunc::ONE_MINUS_CONSTANT_ALPHA);
  stateSet->setAttributeAndModes(blendColour, osg::StateAttribute::ON);
  stateSet->setAttributeAndModes(blendFunc, osg::StateAttribute::ON);
  setMaterialColor(stateSet, r, g, b, a);
}

} // namespace geometry
