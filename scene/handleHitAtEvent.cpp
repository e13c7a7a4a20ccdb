/*
 * Picks the handle part for a pointer event in one traversal. A polytope of plus and minus the
 * tolerance around the pointer gathers candidates, whose cut points are projected back to window
 * coordinates and measured against the pointer. Drawn parts and pick helpers come out of the same
 * traversal and are told apart by their cull callback. The ranking then keeps a single hit,
 * returned with its path and local point.
 */
#include "scene/handleHitAtEvent.h"

#include "scene/intersectAtEvent.h"

#include <osg/Camera>
#include <osg/Drawable>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/PolytopeIntersector>

#include <limits>
#include <tuple>
#include <vector>

namespace scene {
namespace {

// Projects p onto the line and clamps to the segment: for p (5,3), a (0,0), b (4,0), t is 20/16,
// clamped to 1, so the distance is measured to b, about 3.16. Equal ends give t = 0, which avoids
// a division by zero.
double distanceToSegment(const osg::Vec2d& p, const osg::Vec2d& a, const osg::Vec2d& b)
{
  const osg::Vec2d ab = b - a;
  const double lengthSquared = ab.length2();
  const double t = lengthSquared > 0.0 ? osg::clampBetween((p - a) * ab / lengthSquared, 0.0, 1.0)
                                       : 0.0;
  return (a + ab * t - p).length();
}

// Whether p lies inside the convex polygon (either winding).
bool insidePolygon(const osg::Vec2d& p, const std::vector<osg::Vec2d>& polygon)
{
  // The cross products of p with the edges all share one sign when p is inside; a zero, with p on
  // an edge, sets neither flag and so counts as inside.
  bool positive = false;
  bool negative = false;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const osg::Vec2d& a = polygon[i];
    const osg::Vec2d& b = polygon[(i + 1) % polygon.size()];
    const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    positive = positive || cross > 0.0;
    negative = negative || cross < 0.0;
  }
  return !(positive && negative);
}

// Window distance from p to the part of a primitive the polytope cut out (a point, a segment or
// a convex polygon).
double screenDistance(const osg::Vec2d& p, const std::vector<osg::Vec2d>& points)
{
  if (points.empty())
    return std::numeric_limits<double>::max();
  // Without this test a pointer in the middle of a face would get its distance to the nearest edge
  // instead of 0.
  if (points.size() >= 3 && insidePolygon(p, points))
    return 0.0;
  if (points.size() == 1)
    return (points.front() - p).length();
  double nearest = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < points.size(); ++i)
    nearest = std::min(nearest, distanceToSegment(p, points[i], points[(i + 1) % points.size()]));
  return nearest;
}

// The library culls its pick helpers with a cull callback; the handles' drawn parts have none.
bool drawn(const osg::Drawable* drawable)
{
  return drawable && !drawable->getCullCallback();
}

} // namespace

std::optional<HandleHit> handleHitAtEvent(osg::Camera* camera, const osgGA::GUIEventAdapter& event,
                                          unsigned int traversalMask, double tolerancePx,
                                          const DrawnAt& drawnAt)
{
  if (!camera)
    return std::nullopt;
  const osg::Vec2d pointer = eventWindowPoint(event, *camera);
  auto intersector = osg::ref_ptr<osgUtil::PolytopeIntersector>(new osgUtil::PolytopeIntersector(
    osgUtil::Intersector::WINDOW, pointer.x() - tolerancePx, pointer.y() - tolerancePx,
    pointer.x() + tolerancePx, pointer.y() + tolerancePx));
  osgUtil::IntersectionVisitor visitor(intersector.get());
  visitor.setTraversalMask(traversalMask);
  camera->accept(visitor);

  // OSG multiplies row vectors from the left, so the matrices stand in the order they are applied:
  // view, projection, window.
  osg::Matrixd worldToWindow = camera->getViewMatrix() * camera->getProjectionMatrix();
  if (camera->getViewport())
    worldToWindow *= camera->getViewport()->computeWindowMatrix();

  // Ranked by: drawn before never drawn, window distance, depth.
  using Rank = std::tuple<int, double, double>;
  std::optional<Rank> best;
  std::optional<HandleHit> chosen;
  for (const auto& hit : intersector->getIntersections()) {
    const osg::Matrixd toWorld = hit.matrix.valid() ? osg::Matrixd(*hit.matrix) : osg::Matrixd();
    const osg::Vec3d world = osg::Vec3d(hit.localIntersectionPoint) * toWorld;
    const bool visible = drawn(hit.drawable.get());
    // The clip test is asked for drawn parts only; pick helpers skip it.
    if (visible && drawnAt && !drawnAt(hit.nodePath, world))
      continue;
    std::vector<osg::Vec2d> window;
    for (unsigned int i = 0; i < hit.numIntersectionPoints; ++i) {
      const osg::Vec3d point = osg::Vec3d(hit.intersectionPoints[i]) * toWorld * worldToWindow;
      window.emplace_back(point.x(), point.y());
    }
    const double distance = screenDistance(pointer, window);
    // A helper counts only at distance 0, that is with the pointer inside its outline or exactly
    // on it.
    if (!visible && distance > 0.0)
      continue;
    // Window depth runs from 0 at the near plane to 1 at the far plane.
    const Rank rank(visible ? 0 : 1, distance, (world * worldToWindow).z());
    if (!best || rank < *best) {
      best = rank;
      chosen = HandleHit{ hit.nodePath, osg::Vec3d(hit.localIntersectionPoint) };
    }
  }
  return chosen;
}

} // namespace scene
