/*
 * Walks the children once and swaps matches in place, giving the node itself to the first and a
 * clone to each later one, so no two places share a node.
 */
#include "geometry/replaceChildrenNamed.h"

#include <osg/Group>

namespace geometry {

bool replaceChildrenNamed(osg::Group& group, const std::string& name, osg::Node* node)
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
