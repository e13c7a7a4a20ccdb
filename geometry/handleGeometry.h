#pragma once

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/ref_ptr>

#include <string>

namespace geometry {

// A dragger axis: an unlit 8-pixel line and a coloured tip. Tip "cone" runs the axis along Z
// (line 0.35-1, cone at 1); "box" runs it along X (line 0-1, box at 1); any other name gives the
// line alone.
osg::ref_ptr<osg::Geode> createAxisHandleGeode(const osg::Vec4& colour, const std::string& tip);

// A closed line loop of `count` points on a circle in the XY plane, with outward normals.
// A count of 0 or less gives an empty loop.
osg::ref_ptr<osg::Geometry> createRingGeometry(float radius, int count);

// The translucent 0.35 square in the XZ plane that the plane dragger is grabbed by.
osg::ref_ptr<osg::Geode> createPlaneHandleGeode();

} // namespace geometry
