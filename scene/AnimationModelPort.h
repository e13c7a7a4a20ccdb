#pragma once

#include "design/DisPlayMode.h"

namespace osg {
class Group;
}

// What the 3D view asks of the stage animation: the narrow door between the view and the
// animation model. Every operation has an inert default, so the view works with no animation
// behind it; the stages subsystem installs a port that forwards to its model.
class AnimationModelPort
{
public:
  virtual ~AnimationModelPort() = default;

  // The animation's scene group, which the view shows in place of the design; null when there
  // is no animation behind the port.
  virtual osg::Group* modelNode() { return nullptr; }

  // Builds the animation from the design (real-time gum calculation when realTime).
  virtual void loadAnimation(bool /*realTime*/) {}
  virtual void clearAnimation() { m_displayMode = BothJaws; }
  // Whether the animation is playing: the view draws frames on its own only then.
  virtual bool isPlaying() const { return false; }

  virtual void showBoth() { m_displayMode = BothJaws; }
  virtual void showLower() { m_displayMode = LowerJawOnly; }
  virtual void showUpper() { m_displayMode = UpperJawOnly; }
  virtual DisPlayMode displayMode() const { return m_displayMode; }

  virtual void showCurve() {}
  virtual void clearCurve() {}
  virtual void showNumber() {}
  virtual void clearNumber() {}
  virtual void showStripping() {}
  virtual void clearStripping() {}

private:
  DisPlayMode m_displayMode = BothJaws;
};
