/*
 * Records a view's jaws, camera and picked tooth, and later puts them back in that order, so the
 * stored camera and pick have the last word over the jaw switch. It holds the view by reference,
 * so the view must outlive it.
 */
#include "scene/SceneViewState.h"

#include "scene/DesignModelPort.h"
#include "scene/PickNode.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"

#include <osg/ref_ptr>

SceneViewState::SceneViewState(QtOSGScene& view)
  : m_view(view)
  , m_jaws(view.designPort()->displayMode())
  , m_centre(view.manipulator()->getCenter())
  , m_rotation(view.manipulator()->getRotation())
  , m_distance(view.manipulator()->getDistance())
{
  const MatrixTransformList& picked = view.pickNode()->pickedNodes();
  if (!picked.empty())
    m_picked = picked.front().get();
}

void SceneViewState::restore() const
{
  // Showing the jaws again shows every tooth of them, also one the user hid: only a change is
  // undone.
  if (m_view.designPort()->displayMode() != m_jaws) {
    switch (m_jaws) {
      case UpperJawOnly:
        m_view.showUpperJaw();
        break;
      case LowerJawOnly:
        m_view.showLowerJaw();
        break;
      default:
        m_view.showAllJaws();
        break;
    }
  }
  SceneManipulator* camera = m_view.manipulator();
  camera->setCenter(m_centre);
  camera->setRotation(m_rotation);
  camera->setDistance(m_distance);

  PickNode* picker = m_view.pickNode();
  osg::ref_ptr<osg::MatrixTransform> before;
  // A deleted tooth fails to lock; one cut from the scene but still held elsewhere has no parent.
  // Both count as no tooth.
  if (m_picked.lock(before) && before->getNumParents() == 0)
    before = nullptr;
  const MatrixTransformList& now = picker->pickedNodes();
  osg::MatrixTransform* current = now.empty() ? nullptr : now.front().get();
  // An unchanged pick is left alone. With no tooth to return to, the current one loses its pick
  // colour and is forgotten.
  if (current != before.get()) {
    if (before) {
      picker->selectSingle(before.get());
    } else if (current) {
      PickNode::resetNodeColor(current);
      m_view.forgetNode(current);
    }
  }
  m_view.update();
}
