#pragma once

#include <osg/Vec4>

namespace scene {

// The translucent handle colours of the draggers: one per axis, and the plane dragger's sides.
constexpr float handleAlpha = 0.4f;
const osg::Vec4 xHandleColour(178.0f / 255.0f, 34.0f / 255.0f, 34.0f / 255.0f, handleAlpha);
const osg::Vec4 yHandleColour(124.0f / 255.0f, 252.0f / 255.0f, 0.0f, handleAlpha);
const osg::Vec4 zHandleColour(0.0f, 191.0f / 255.0f, 1.0f, handleAlpha);
const osg::Vec4 sideHandleColour(34.0f / 255.0f, 178.0f / 255.0f, 34.0f / 255.0f, handleAlpha);

// Pixels on screen per handle unit, at every zoom.
constexpr double handleScalePx = 80.0;

} // namespace scene
