#pragma once

#include <osg/Callback>

// Update callback for a geometry whose arrays other code edits in place between frames (the
// arch curve, the animated gum): each update traversal marks its single-precision vertex and
// normal arrays modified and dirties its bound and GL objects, so the next draw shows the edit.
// Drawables that are not geometries are left alone.
class DrawableUpdate : public osg::DrawableUpdateCallback
{
public:
  DrawableUpdate() = default;
  // Callers name a curve kind; the refresh is the same for every kind, so it is not kept.
  explicit DrawableUpdate(int curveKind);
  DrawableUpdate(const DrawableUpdate& other, const osg::CopyOp& copyOp);

  META_Object(sorvane, DrawableUpdate)

    void update(osg::NodeVisitor* visitor, osg::Drawable* drawable) override;
};
