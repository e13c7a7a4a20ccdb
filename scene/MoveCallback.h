#pragma once

#include <osgManipulator/Dragger>

// Carries a dragger's motion to one target node and refuses a tooth motion past the movement
// limit: the tooth keeps its matrix from before that step and the dragger is put back on it, so
// the next mouse movement starts again from the dragger's start pose. Attachments and
// arch-curve points are never refused here.
class MoveCallback : public osgManipulator::DraggerTransformCallback
{
public:
  // `dragger` is the dragger put back on the tooth after a refusal; not owned.
  MoveCallback(osg::MatrixTransform* target, osgManipulator::Dragger* dragger);

  // Start: captures the target's matrix and frame. Move: applies the motion, refused beyond
  // the limit (true then). False otherwise, and whenever the target is gone.
  bool receive(const osgManipulator::MotionCommand& command) override;
  using osgManipulator::DraggerTransformCallback::receive;

  osgManipulator::Dragger* dragger() const { return m_dragger; }

protected:
  ~MoveCallback() override;

private:
  osgManipulator::Dragger* m_dragger = nullptr;
};
