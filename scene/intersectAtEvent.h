#pragma once

#include <osg/Vec2d>
#include <osgUtil/LineSegmentIntersector>

namespace osg {
class Camera;
}
namespace osgGA {
class GUIEventAdapter;
}

namespace scene {

// The pointer position of `event` in the window coordinates of `camera`'s viewport (device
// pixels, y up). Works from the event's normalised position, so it holds whatever the event's
// y orientation and at any device pixel ratio, as long as the event's input range and the
// viewport are both in device pixels. A camera without viewport, or an event without input
// range, gives the event's raw position.
osg::Vec2d eventWindowPoint(const osgGA::GUIEventAdapter& event, const osg::Camera& camera);

// Every intersection of the ray through the pointer position of `event` into `camera`'s
// subgraph, nearest first, visiting only nodes whose mask shares a bit with `traversalMask`.
// An empty set when nothing is hit or the camera is null.
osgUtil::LineSegmentIntersector::Intersections intersectAtEvent(osg::Camera* camera,
                                                                const osgGA::GUIEventAdapter& event,
                                                                unsigned int traversalMask = ~0u);

} // namespace scene
