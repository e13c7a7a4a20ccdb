#include "geometry/replaceNamedChild.h"

#include <osg/Group>

namespace geometry {

void replaceNamedChild(const QString& name, osg::Node* node, osg::Group* group)
{
  if (!node || !group)
    return;
  const std::string utf8Name = name.toStdString();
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

} // namespace geometry
