#pragma once

#include "geometry/MatrixTransformList.h"

#include <osg/Referenced>
#include <osg/Switch>
#include <osg/observer_ptr>
#include <osg/ref_ptr>
#include <osgManipulator/Dragger>

#include <string>

// Keeps the view's draggers in one switch, shows at most one of them, and wires the shown one
// to its target nodes through one MoveCallback per target. Draggers are known by their node
// names ("_mMoveDragger", "_mRotateDragger", "plane"), compared exactly.
class DraggerManager : public osg::Referenced
{
public:
  DraggerManager();

  // Registers a hidden dragger under its node name, current when makeCurrent; a second dragger
  // with a name already present is ignored.
  virtual void addDragger(osgManipulator::Dragger* dragger, bool makeCurrent);
  // Unregisters the first dragger of that name, or that dragger; forgets it as current.
  virtual void removeDragger(const std::string& name);
  virtual void removeDragger(osgManipulator::Dragger* dragger);
  // Shows the named dragger on the targets (handing over from the dragger shown so far) and
  // makes it current; without targets it becomes current but stays hidden. The empty name
  // hides every dragger and forgets the current one; an unknown name changes nothing.
  virtual void selectDragger(const std::string& name);
  // Replaces the targets and places the current dragger on them.
  virtual void setTargets(const MatrixTransformList& targets);
  // No targets, no dragger shown.
  virtual void clearSelection();
  // Adds a MoveCallback carrying the dragger's motion to target.
  virtual void addTransformCallback(osg::MatrixTransform* target, osgManipulator::Dragger* dragger);
  // Shows the dragger alone, at the centre of the world box around the targets, oriented like
  // the last target (a tooth's own frame, or an attachment's placement), with one callback per
  // target. Null entries are dropped from `targets`; an empty list hides the dragger.
  virtual void placeDragger(MatrixTransformList& targets, osgManipulator::Dragger* dragger);
  // Hands the callbacks and the position of `from` over to `to` (which starts axis-aligned);
  // with no `from`, places `to` on the targets afresh.
  virtual void linkDragger(osgManipulator::Dragger* from, osgManipulator::Dragger* to);

  osg::Switch* getSwitch() const { return m_draggerSwitch.get(); }
  // The selected dragger; null when none.
  osgManipulator::Dragger* currentDragger() const;
  const MatrixTransformList& targets() const { return m_targets; }

protected:
  ~DraggerManager() override;

private:
  osgManipulator::Dragger* findDragger(const std::string& name) const;
  void showOnly(osg::Node* child);

  osg::ref_ptr<osg::Switch> m_draggerSwitch;
  osg::observer_ptr<osgManipulator::Dragger> m_currentDragger;
  MatrixTransformList m_targets;
};
