#pragma once

#include <osg/Vec3d>
#include <osg/ref_ptr>
#include <osgText/Text>

#include <QString>

namespace geometry {

// Render bin of the scene's read-outs: after the teeth (the transparent bin, 10) and the arch
// curve's control boxes (20), so nothing of the models is drawn over them.
constexpr int labelRenderBin = 30;

// Character height of the labels in screen pixels.
constexpr float labelHeightPx = 18.0f;

// A label at `position` that always faces the screen, written dark on a light box
// `labelHeightPx` screen pixels high whatever the zoom, drawn on top of the models (no depth
// test, `labelRenderBin`). `boxed` frames the box with a dark line as well. Its font comes
// from the installed Latin face; without one the text library's default font is used.
osg::ref_ptr<osgText::Text> createTextLabel(const osg::Vec3d& position, const QString& text,
                                            bool boxed);

// The draw mode of a shown label: its text on the filled box, framed when `boxed`.
osgText::Text::DrawModeMask labelDrawMode(bool boxed);

} // namespace geometry
