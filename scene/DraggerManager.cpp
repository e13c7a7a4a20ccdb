/*
 * Keeps the registered draggers as children of one switch and decides which of them is shown and
 * what it moves. selectDragger() changes the current dragger and setTargets() the nodes under it,
 * in either order; once both are known, placeDragger() or linkDragger() poses the dragger and
 * gives it new MoveCallbacks. A handover leaves the old dragger without callbacks. The switch
 * holds the references, while the current dragger is merely observed, so taking a dragger out of
 * the switch can end its life.
 */
#include "scene/DraggerManager.h"

#include "scene/MoveCallback.h"
#include "scene/draggerOrientation.h"

#include <osg/ComputeBoundsVisitor>
#include <osg/MatrixTransform>

#include <algorithm>
#include <cfloat>

namespace {

osg::Matrixd rotationOf(const osg::Matrixd& matrix)
{
  // Going through the quaternion drops the translation, so the caller can append its own.
  return osg::Matrixd::rotate(matrix.getRotate());
}

// The local-to-world matrix of the node's parent; identity for a node without parent.
osg::Matrixd parentToWorld(const osg::Node& node)
{
  if (node.getNumParents() == 0)
    return osg::Matrixd::identity();
  // A node that can be reached by several paths is placed along the first one.
  const osg::NodePathList paths = node.getParent(0)->getParentalNodePaths();
  return paths.empty() ? osg::Matrixd::identity() : osg::computeLocalToWorld(paths.front());
}

osg::Matrixd targetOrientation(const osg::MatrixTransform& node)
{
  const osg::Matrixd rotation = rotationOf(node.getMatrix());
  if (node.getName().find("attach") == std::string::npos)
    return scene::draggerOrientation(&node, rotation);
  // An attachment's first child, when it is a transform, adds a rotation of its own, so the
  // matrices are multiplied before the rotation is taken out. Without such a child the node's own
  // rotation stands.
  if (node.getNumChildren() > 0) {
    if (const auto* placement = dynamic_cast<const osg::MatrixTransform*>(node.getChild(0)))
      return rotationOf(node.getMatrix() * placement->getMatrix());
  }
  return rotation;
}

} // namespace

DraggerManager::DraggerManager()
  : m_draggerSwitch(new osg::Switch)
{}

DraggerManager::~DraggerManager() = default;

osgManipulator::Dragger* DraggerManager::currentDragger() const
{
  // The locked reference ends with this call, so the caller gets an unowned pointer, good for as
  // long as the switch or another owner holds the dragger.
  osg::ref_ptr<osgManipulator::Dragger> dragger;
  return m_currentDragger.lock(dragger) ? dragger.get() : nullptr;
}

osgManipulator::Dragger* DraggerManager::findDragger(const std::string& name) const
{
  for (unsigned int i = 0; i < m_draggerSwitch->getNumChildren(); ++i) {
    osg::Node* child = m_draggerSwitch->getChild(i);
    if (child->getName() == name)
      return dynamic_cast<osgManipulator::Dragger*>(child);
  }
  return nullptr;
}

void DraggerManager::showOnly(osg::Node* child)
{
  for (unsigned int i = 0; i < m_draggerSwitch->getNumChildren(); ++i)
    m_draggerSwitch->setValue(i, m_draggerSwitch->getChild(i) == child);
}

void DraggerManager::addDragger(osgManipulator::Dragger* dragger, bool makeCurrent)
{
  if (!dragger)
    return;
  // A dragger whose name is taken is not made current either, whatever makeCurrent says.
  for (unsigned int i = 0; i < m_draggerSwitch->getNumChildren(); ++i) {
    if (m_draggerSwitch->getChild(i)->getName() == dragger->getName())
      return;
  }
  m_draggerSwitch->addChild(dragger, false);
  if (makeCurrent)
    m_currentDragger = dragger;
}

void DraggerManager::removeDragger(const std::string& name)
{
  osgManipulator::Dragger* current = currentDragger();
  if (current && current->getName() == name)
    m_currentDragger = nullptr;
  for (unsigned int i = 0; i < m_draggerSwitch->getNumChildren(); ++i) {
    if (m_draggerSwitch->getChild(i)->getName() == name) {
      m_draggerSwitch->removeChildren(i, 1);
      // The overload below passes the dragger's own name by reference, and the removal may just
      // have destroyed that string, so the loop must not compare again.
      return;
    }
  }
}

void DraggerManager::removeDragger(osgManipulator::Dragger* dragger)
{
  if (!dragger)
    return;
  if (dragger == currentDragger())
    m_currentDragger = nullptr;
  removeDragger(dragger->getName());
}

void DraggerManager::selectDragger(const std::string& name)
{
  if (name.empty()) {
    m_currentDragger = nullptr;
    m_draggerSwitch->setAllChildrenOff();
    return;
  }
  osgManipulator::Dragger* named = findDragger(name);
  if (!named)
    return;
  // With no targets the dragger waits hidden; a later setTargets() finds it as the current one and
  // shows it.
  if (m_targets.empty()) {
    m_draggerSwitch->setChildValue(named, false);
  } else {
    // The handover needs the old current dragger, so m_currentDragger changes after it. Selecting
    // the dragger that is already current keeps its pose and callbacks, as linkDragger() then
    // returns at once.
    linkDragger(currentDragger(), named);
    showOnly(named);
  }
  m_currentDragger = named;
}

void DraggerManager::setTargets(const MatrixTransformList& targets)
{
  m_targets = targets;
  // This edits the member itself, so null entries vanish from m_targets too. With no current
  // dragger it returns before that and the list waits as given.
  placeDragger(m_targets, currentDragger());
}

void DraggerManager::clearSelection()
{
  m_targets.clear();
  selectDragger(std::string());
}

void DraggerManager::addTransformCallback(osg::MatrixTransform* target,
                                          osgManipulator::Dragger* dragger)
{
  if (target && dragger)
    dragger->addDraggerCallback(new MoveCallback(target, dragger));
}

void DraggerManager::placeDragger(MatrixTransformList& targets, osgManipulator::Dragger* dragger)
{
  if (!dragger)
    return;
  // Callbacks from an earlier placing would go on moving their old targets.
  dragger->getDraggerCallbacks().clear();
  targets.erase(std::remove(targets.begin(), targets.end(), nullptr), targets.end());
  if (targets.empty()) {
    m_draggerSwitch->setChildValue(dragger, false);
    return;
  }
  showOnly(dragger);

  // Starts inside out, so the first corner sets both ends.
  osg::BoundingBox box(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (const auto& target : targets) {
    osg::ComputeBoundsVisitor bounds;
    target->accept(bounds);
    const osg::BoundingBox& local = bounds.getBoundingBox();
    // A target without geometry has no box; its corners would be the float limits.
    if (local.valid()) {
      // The visitor has applied the target's own matrix already, so what remains is the way from
      // its parent to the world. Eight corners are carried over because a rotation can put the
      // extremes at any of them.
      const osg::Matrixd toWorld = parentToWorld(*target);
      for (unsigned int corner = 0; corner < 8; ++corner)
        box.expandBy(osg::Vec3d(local.corner(corner)) * toWorld);
    }

    // The box grows from target to target, so the last pass sets the final pose: with x ranges 0
    // to 2 and 6 to 10 the dragger is put at 1, then at 5, turned like the second target.
    const osg::Vec3 centre = box.center();
    dragger->setMatrix(targetOrientation(*target) * osg::Matrixd::translate(centre));
    addTransformCallback(target.get(), dragger);
  }
}

void DraggerManager::linkDragger(osgManipulator::Dragger* from, osgManipulator::Dragger* to)
{
  if (from == to)
    return;
  if (!from) {
    placeDragger(m_targets, to);
    return;
  }
  if (to) {
    to->setMatrix(osg::Matrixd::translate(from->getMatrix().getTrans()));
    // The new dragger gets fresh callbacks on the same targets: a handed-over callback would
    // still put the old, hidden dragger back after a refused move, and callbacks left over from
    // an earlier showing would move their old targets too.
    to->getDraggerCallbacks().clear();
    for (const auto& callback : from->getDraggerCallbacks()) {
      auto* transformCallback =
        dynamic_cast<osgManipulator::DraggerTransformCallback*>(callback.get());
      if (transformCallback && transformCallback->getTransform())
        addTransformCallback(transformCallback->getTransform(), to);
    }
  }
  // Done for a null `to` as well, which simply detaches `from` from its targets.
  from->getDraggerCallbacks().clear();
}
