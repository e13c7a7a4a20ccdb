/*
 * Wraps a line strip over a shared point array in a group and keeps it refreshed during update
 * traversals.
 */
#include "geometry/gum/createArchCurveNode.h"

#include "geometry/DrawableUpdate.h"
#include "geometry/gum/createLineStripGeode.h"

namespace {

const osg::Vec4 archCurveColour(1.0f, 0.0f, 0.0f, 1.0f);
constexpr double archCurveWidthPx = 3.0;

} // namespace

namespace geometry {

osg::ref_ptr<osg::Group> createArchCurveNode(osg::Vec3Array& points)
{
  auto group = osg::ref_ptr<osg::Group>(new osg::Group);
  const osg::ref_ptr<osg::Geode> line =
    createLineStripGeode(points, archCurveColour, archCurveWidthPx);
  // The strip is drawn from a buffer object, so in-place edits of the array reach the screen only
  // after the geometry is marked changed.
  line->getDrawable(0)->setUpdateCallback(new DrawableUpdate);
  group->addChild(line.get());
  return group;
}

} // namespace geometry
