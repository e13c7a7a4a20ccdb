/*
 * Records the children after the first of each tooth node and later hangs the same objects, not
 * copies, back in the same order.
 */
#include "design/AttachmentSnapshot.h"

#include <algorithm>

AttachmentSnapshot::AttachmentSnapshot(const MatrixTransformList& teeth)
{
  m_teeth.reserve(teeth.size());
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    std::vector<Child> children;
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      osg::Node* node = tooth->getChild(i);
      std::optional<OSGAttachmentModel::State> state;
      if (const auto* attachment = dynamic_cast<const OSGAttachmentModel*>(node))
        state = attachment->state();
      children.push_back({ node, node->getNodeMask(), node->getName(), std::move(state) });
    }
    m_teeth.emplace_back(tooth, std::move(children));
  }
}

void AttachmentSnapshot::restore() const
{
  // Every tooth is emptied before any is refilled, so a node that has since moved to another of
  // these teeth does not end up under both. The check keeps the unsigned count minus 1 from
  // wrapping on a childless tooth.
  for (const auto& [tooth, children] : m_teeth) {
    if (tooth->getNumChildren() > 1)
      tooth->removeChildren(1, tooth->getNumChildren() - 1);
  }
  for (const auto& [tooth, children] : m_teeth) {
    for (const Child& child : children) {
      child.node->setNodeMask(child.mask);
      child.node->setName(child.name);
      // State is recorded only after a successful dynamic_cast, so this cast matches the node's
      // type.
      if (child.state)
        static_cast<OSGAttachmentModel&>(*child.node).restoreState(*child.state);
      tooth->addChild(child.node.get());
    }
  }
}

bool AttachmentSnapshot::holds(const osg::Node* node) const
{
  return std::any_of(m_teeth.begin(), m_teeth.end(), [node](const ToothChildren& tooth) {
    return std::any_of(tooth.second.begin(), tooth.second.end(),
                       [node](const Child& child) { return child.node.get() == node; });
  });
}
