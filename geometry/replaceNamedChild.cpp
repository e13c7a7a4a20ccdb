/*
 * Offers two ways to swap a node in by name: the first renames the node, shares it between all
 * matching places and appends it when there is none, while the second clones it for further places
 * and reports whether any matched.
 */
#include "geometry/replaceNamedChild.h"

#include <osg/Group>

namespace geometry {

void replaceNamedChild(const QString& name, osg::Node* node, osg::Group* group)
{
  if (!node || !group)
    return;
  const std::string utf8Name = name.toStdString();
  // Set before the node is placed, so the next call with the same name finds it and replaces it.
  node->setName(utf8Name);
  bool replaced = false;
  for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
    if (group->getChild(i)->getName() == utf8Name) {
      group->setChild(i, node);
      replaced = true;
    }
  }
  if (!replaced)
    group->addChild(node);
}

bool replaceNamedChildrenWithCopies(osg::Group& group, const std::string& name, osg::Node* node)
{
  bool placed = false;
  for (unsigned int i = 0; i < group.getNumChildren(); ++i) {
    if (group.getChild(i)->getName() != name)
      continue;
    osg::ref_ptr<osg::Node> replacement =
      placed ? static_cast<osg::Node*>(node->clone(osg::CopyOp::DEEP_COPY_ALL)) : node;
    group.setChild(i, replacement.get());
    placed = true;
  }
  return placed;
}

} // namespace geometry
