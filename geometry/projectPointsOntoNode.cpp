#include "geometry/projectPointsOntoNode.h"

#include <osg/MatrixTransform>
#include <osg/Node>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

namespace geometry {
namespace {

constexpr double spanPerRadius = 3.0;

} // namespace

osg::ref_ptr<osg::Vec3dArray> projectPointsOntoNode(osg::Node* node, const osg::Matrixd& matrix,
                                                    const osg::Vec3dArray* points, double height)
{
  if (!node || !points)
    return nullptr;
  osg::Matrixd inverse;
  if (!inverse.invert(matrix))
    return nullptr;

  const float span = static_cast<float>(spanPerRadius * node->getBound().radius());
  // The node is only looked at through the lifted inverse; sharing it under a temporary
  // transform gives the same hits as a deep copy without copying the whole mesh.
  auto placed = osg::ref_ptr<osg::MatrixTransform>(
    new osg::MatrixTransform(inverse * osg::Matrixd::translate(0.0, 0.0, height)));
  placed->addChild(node);

  auto projected = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  projected->reserve(points->size());
  for (const osg::Vec3d& point : *points) {
    const osg::Vec3f top(point.x(), point.y(), point.z() + span);
    const osg::Vec3f bottom(point.x(), point.y(), point.z() - span);
    auto intersector = osg::ref_ptr<osgUtil::LineSegmentIntersector>(
      new osgUtil::LineSegmentIntersector(top, bottom));
    osgUtil::IntersectionVisitor visitor(intersector.get());
    placed->accept(visitor);
    if (!intersector->containsIntersections())
      return nullptr;
    projected->push_back(intersector->getFirstIntersection().getWorldIntersectPoint());
  }
  return projected;
}

} // namespace geometry
