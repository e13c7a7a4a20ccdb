#pragma once

#include <osg/Node>
#include <osg/Vec3d>

#include <functional>
#include <optional>

namespace osg {
class Camera;
}
namespace osgGA {
class GUIEventAdapter;
}

namespace scene {

// The handle part a press grabs: the path to the hit drawable and the hit point in its
// coordinates.
struct HandleHit
{
  osg::NodePath nodePath;
  osg::Vec3d localPoint;
};

// Whether a hit point (world coordinates) lies on a part of the handle that is drawn; lets a
// handle drop the parts a clip plane hides.
using DrawnAt = std::function<bool(const osg::NodePath& path, const osg::Vec3d& world)>;

// The handle part under the pointer of `event` in `camera`'s subgraph (nodes sharing a bit with
// `traversalMask`). A drawn part within `tolerancePx` window pixels of the pointer wins, the
// nearest on screen first and the nearest to the eye among equals, so thin lines and arrow
// shafts are grabbed without a pixel-exact press; parts that are never drawn (the pick helpers
// the library culls) only count when the pointer lies right on them. Nothing when no part is
// near.
std::optional<HandleHit> handleHitAtEvent(osg::Camera* camera, const osgGA::GUIEventAdapter& event,
                                          unsigned int traversalMask, double tolerancePx,
                                          const DrawnAt& drawnAt = {});

} // namespace scene
