#include "design/clearVertexColours.h"

#include "geometry/FindNodeVisitor.h"

#include <osg/Array>
#include <osg/Geometry>

namespace design {

void clearVertexColours(osg::Node* node)
{
  if (!node)
    return;
  FindNodeVisitor finder("Geometry");
  // Hidden parts too: an attachment hidden now may be shown by the next stage applied.
  finder.setNodeMaskOverride(~0u);
  node->accept(finder);
  for (const osg::ref_ptr<osg::Geometry>& geometry : finder.foundGeometries()) {
    auto* colours = dynamic_cast<osg::Vec4Array*>(geometry->getColorArray());
    if (!colours)
      continue;
    colours->clear();
    colours->dirty();
    geometry->setColorBinding(osg::Geometry::BIND_OFF);
  }
}

} // namespace design
