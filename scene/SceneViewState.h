#pragma once

#include "design/DisPlayMode.h"

#include <osg/MatrixTransform>
#include <osg/Quat>
#include <osg/Vec3d>
#include <osg/observer_ptr>

class QtOSGScene;

// What the user sees of the case in the 3D view: which jaws are shown, the camera and the
// picked tooth. Taken before a command that turns the view for its own ends (picking a print
// label shows one jaw from the front and picks the label's tooth) and put back after it, so the
// user finds the view as it was left.
class SceneViewState
{
public:
  explicit SceneViewState(QtOSGScene& view);

  // Shows those jaws again (through the view, so the window's buttons and tree follow), turns
  // the camera back and picks the same tooth, or none. A tooth that has left the case since is
  // not picked again.
  void restore() const;

private:
  QtOSGScene& m_view;
  DisPlayMode m_jaws;
  osg::Vec3d m_centre;
  osg::Quat m_rotation;
  double m_distance = 0.0;
  osg::observer_ptr<osg::MatrixTransform> m_picked;
};
