/*
 * Walks the scene graph with a node visitor and switches each geometry it reaches to vertex buffer
 * objects; traversing all children makes it reach hidden switch branches too.
 */
#include "scene/drawFromBufferObjects.h"

#include <osg/Geometry>
#include <osg/NodeVisitor>

namespace {

class BufferObjectSwitch : public osg::NodeVisitor
{
public:
  BufferObjectSwitch()
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
  {}

  using osg::NodeVisitor::apply;
  void apply(osg::Geometry& geometry) override
  {
    geometry.setUseDisplayList(false);
    geometry.setUseVertexBufferObjects(true);
  }
};

} // namespace

void drawFromBufferObjects(osg::Node& node)
{
  BufferObjectSwitch visitor;
  node.accept(visitor);
}
