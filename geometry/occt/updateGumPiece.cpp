#include "geometry/occt/updateGumPiece.h"

#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include <Geom_Surface.hxx>
#include <osg/Group>

namespace geometry {

void updateGumPiece(const QString& name, const BoundaryList& boundaries, PieceMap& pieceMap,
                    osg::Group* group)
{
  const auto entry = pieceMap.find(name);
  if (entry == pieceMap.end())
    return;
  entry->second = boundaries;
  if (!group)
    return;

  const std::string utf8Name = name.toStdString();
  opencascade::handle<Geom_Surface> surface;
  for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
    if (group->getChild(i)->getName() != utf8Name)
      continue;
    if (surface.IsNull())
      surface = makeSurfaceFromBoundaries(boundaries);
    if (osg::ref_ptr<osg::Geode> piece = createGumFillSurface(surface, name, designGumGrid))
      group->setChild(i, piece.get());
  }
}

} // namespace geometry
