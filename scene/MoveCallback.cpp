/*
 * Applies a dragger's motion to its target and takes the step back when the tooth would pass the
 * movement limit. The base class does the moving; receive() saves the matrix first, tests the
 * result and restores it if refused.
 */
#include "scene/MoveCallback.h"

#include "geometry/exceedsMoveLimit.h"
#include "scene/draggerOrientation.h"

#include <osg/MatrixTransform>
#include <osgManipulator/Command>

namespace {

osg::Matrixd localToWorldOfParent(osg::MatrixTransform& target)
{
  // The path ends in the target itself, so the result includes its own matrix, as does the
  // fallback without a path.
  const osg::NodePathList paths = target.getParentalNodePaths();
  if (paths.empty())
    return target.getMatrix();
  return osg::computeLocalToWorld(paths.front());
}

osg::Matrixd rotationOf(const osg::Matrixd& matrix)
{
  return osg::Matrixd::rotate(matrix.getRotate());
}

} // namespace

MoveCallback::MoveCallback(osg::MatrixTransform* target, osgManipulator::Dragger* dragger)
  : DraggerTransformCallback(target, HANDLE_ALL)
  , m_dragger(dragger)
{}

MoveCallback::~MoveCallback() = default;

bool MoveCallback::receive(const osgManipulator::MotionCommand& command)
{
  osg::ref_ptr<osg::MatrixTransform> target;
  if (!_transform.lock(target))
    return false;

  switch (command.getStage()) {
    case osgManipulator::MotionCommand::START:
      DraggerTransformCallback::receive(command);
      return false;
    case osgManipulator::MotionCommand::MOVE: {
      // Saved before the base class overwrites it, because the limit is tested on the matrix
      // already applied.
      const osg::Matrixd previous = target->getMatrix();
      DraggerTransformCallback::receive(command);
      if (!geometry::exceedsMoveLimit(target.get(), localToWorldOfParent(*target)))
        return false;
      target->setMatrix(previous);
      if (m_dragger) {
        // Read after the matrix is restored, so the dragger returns to the tooth's old place.
        const osg::Vec3d centre = target->getBound().center();
        m_dragger->setMatrix(scene::draggerOrientation(target.get(), rotationOf(previous)) *
                             osg::Matrixd::translate(centre));
      }
      return true;
    }
    default:
      return false;
  }
}
