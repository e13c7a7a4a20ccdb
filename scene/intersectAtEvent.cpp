#include "scene/intersectAtEvent.h"

#include <osg/Camera>
#include <osgGA/GUIEventAdapter>
#include <osgUtil/IntersectionVisitor>

namespace scene {

osg::Vec2d eventWindowPoint(const osgGA::GUIEventAdapter& event, const osg::Camera& camera)
{
  const osg::Viewport* viewport = camera.getViewport();
  // Without an input range the event cannot be normalised (it would divide by zero).
  if (!viewport || event.getXmax() <= event.getXmin() || event.getYmax() <= event.getYmin())
    return osg::Vec2d(event.getX(), event.getY());
  // The normalised position runs from -1 to 1 with y up, whatever the event's orientation.
  const double x = viewport->x() + 0.5 * (event.getXnormalized() + 1.0) * viewport->width();
  const double y = viewport->y() + 0.5 * (event.getYnormalized() + 1.0) * viewport->height();
  return osg::Vec2d(x, y);
}

osgUtil::LineSegmentIntersector::Intersections intersectAtEvent(osg::Camera* camera,
                                                                const osgGA::GUIEventAdapter& event,
                                                                unsigned int traversalMask)
{
  if (!camera)
    return {};
  const osg::Vec2d point = eventWindowPoint(event, *camera);
  auto intersector = osg::ref_ptr<osgUtil::LineSegmentIntersector>(
    new osgUtil::LineSegmentIntersector(osgUtil::Intersector::WINDOW, point.x(), point.y()));
  osgUtil::IntersectionVisitor visitor(intersector.get());
  visitor.setTraversalMask(traversalMask);
  camera->accept(visitor);
  return intersector->getIntersections();
}

} // namespace scene
