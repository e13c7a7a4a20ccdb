/*
 * Refreshes a geometry after its arrays were edited in place, without touching the values.
 */
#include "geometry/DrawableUpdate.h"

#include <osg/Geometry>

DrawableUpdate::DrawableUpdate(int /*curveKind*/) {}

DrawableUpdate::DrawableUpdate(const DrawableUpdate& other, const osg::CopyOp& copyOp)
  : osg::Object(other, copyOp)
  , osg::Callback(other, copyOp)
  , osg::DrawableUpdateCallback(other, copyOp)
{}

void DrawableUpdate::update(osg::NodeVisitor* /*visitor*/, osg::Drawable* drawable)
{
  osg::Geometry* geometry = drawable ? drawable->asGeometry() : nullptr;
  if (!geometry)
    return;
  // The cast gives null for a missing array or another element type, such as Vec3dArray, which is
  // then left unmarked.
  if (auto* vertices = dynamic_cast<osg::Vec3Array*>(geometry->getVertexArray()))
    vertices->dirty();
  if (auto* normals = dynamic_cast<osg::Vec3Array*>(geometry->getNormalArray()))
    normals->dirty();
  // The bound is cached, so without this culling would still use the old extent.
  geometry->dirtyBound();
  geometry->dirtyGLObjects();
}
