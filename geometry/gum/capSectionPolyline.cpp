/*
 * Cuts a scene graph with a plane and joins the resulting pieces into one row of points. An OSG
 * plane intersector collects the polylines, each is moved out of its local coordinates, and its
 * inner points are appended in the direction that continues the row. Pieces are joined in the
 * order the intersector lists them, not by nearness.
 */
#include "geometry/gum/capSectionPolyline.h"

#include "geometry/angleDegrees.h"

#include <osg/Node>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/PlaneIntersector>

namespace {

// The section is only wanted above this depth (z >= -100 mm).
const osg::Plane sectionLimit(0.0, 0.0, 1.0, 100.0);
constexpr double sameDirectionMaxDeg = 90.0;

osg::Vec3d direction(const std::vector<osg::Vec3d>& points)
{
  // Points from last to first; both sides of the comparison use the same sense, so the angle
  // between them is unaffected.
  return points.empty() ? osg::Vec3d() : osg::Vec3d(points.front() - points.back());
}

} // namespace

namespace geometry {

osg::ref_ptr<osg::Vec3dArray> capSectionPolyline(osg::Node* node, const osg::Vec4f& plane)
{
  auto section = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  if (!node)
    return section;

  osg::Polytope limit;
  limit.add(sectionLimit);
  auto intersector = osg::ref_ptr<osgUtil::PlaneIntersector>(
    new osgUtil::PlaneIntersector(osg::Plane(plane.x(), plane.y(), plane.z(), plane.w()), limit));
  osgUtil::IntersectionVisitor visitor(intersector.get());
  node->accept(visitor);

  std::vector<osg::Vec3d> row;
  for (const osgUtil::PlaneIntersector::Intersection& hit : intersector->getIntersections()) {
    std::vector<osg::Vec3d> polyline(hit.polyline.begin(), hit.polyline.end());
    // Hits below a transform are reported in local coordinates; without this step pieces from
    // different transforms would not line up.
    if (hit.matrix.valid()) {
      for (osg::Vec3d& p : polyline)
        p = p * (*hit.matrix);
    }
    if (row.empty()) {
      row = polyline;
      continue;
    }
    // Once both end points are dropped, fewer than three points leave nothing to add.
    if (polyline.size() < 3)
      continue;
    // The row's direction is taken afresh each time, from its first point to the last one appended
    // so far.
    const bool against = angleDegrees(direction(row), direction(polyline)) > sameDirectionMaxDeg;
    // For a row running from x = 0 to 5 and a piece with x = 9, 7, 6, 5, the piece runs against
    // it, so 6 and then 7 are appended.
    if (against)
      row.insert(row.end(), polyline.rbegin() + 1, polyline.rend() - 1);
    else
      row.insert(row.end(), polyline.begin() + 1, polyline.end() - 1);
  }
  section->assign(row.begin(), row.end());
  return section;
}

} // namespace geometry
