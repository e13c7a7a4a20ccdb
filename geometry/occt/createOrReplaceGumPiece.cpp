#include "geometry/occt/createOrReplaceGumPiece.h"

#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include <Geom_Surface.hxx>
#include <osg/Group>

namespace geometry {

void createOrReplaceGumPiece(const QString& name, const BoundaryList& boundaries, osg::Group* group)
{
  if (!group)
    return;
  const opencascade::handle<Geom_Surface> surface = makeSurfaceFromBoundaries(boundaries);
  if (surface.IsNull())
    return;
  const std::string utf8Name = name.toStdString();
  bool replaced = false;
  for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
    if (group->getChild(i)->getName() == utf8Name) {
      group->setChild(i, createGumFillSurface(surface, name, stageGumGrid).get());
      replaced = true;
    }
  }
  if (!replaced)
    group->addChild(createGumFillSurface(surface, name, stageGumGrid).get());
}

} // namespace geometry
