#pragma once

namespace osg {
class StateSet;
}

namespace geometry {

// Gives the state set a material whose ambient and diffuse colours (both faces) are the colour,
// in ambient-and-diffuse colour mode, and switches the depth test on. A second call replaces the
// first material.
void setMaterialColor(osg::StateSet* stateSet, double r, double g, double b, double a);

// A material in ambient-and-diffuse colour mode only, so the drawables' own colours drive the
// lighting; depth test on.
void setColorMaterial(osg::StateSet* stateSet);

// Draws everything below the state set in the colour with constant-alpha blending, unlit (the
// lighting switch is protected against overrides), in the transparent render bin.
void setTranslucentMaterial(osg::StateSet* stateSet, double r, double g, double b, double a);

} // namespace geometry
