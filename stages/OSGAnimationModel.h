#pragma once

#include "scene/DisPlayMode.h"

#include <osg/Group>

// The stage animation of the open case: the scene group "ANIMATIONMODEL" that the 3D view puts
// under its root in place of the design model while the animation is shown. The view creates
// one and keeps it for its whole life. As a scene node it behaves as a plain group.
class OSGAnimationModel : public osg::Group
{
public:
  // The empty animation model.
  OSGAnimationModel();

  // Which jaws the animation shows; both after construction.
  DisPlayMode displayMode() const { return m_displayMode; }

protected:
  ~OSGAnimationModel() override;

private:
  DisPlayMode m_displayMode = BothJaws;
};
