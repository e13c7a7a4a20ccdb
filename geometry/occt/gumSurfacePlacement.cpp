/*
 * Keeps gum pieces in a scene group in step with their boundary rows. Each operation comes in two
 * forms: one builds the piece and then calls the other, which only places it. The update pair also
 * stores the boundaries in the piece map and never adds a piece to the group; the create pair
 * knows no map and appends when nothing was replaced.
 */
#include "geometry/occt/gumSurfacePlacement.h"

#include "geometry/hasChildNamed.h"
#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/replaceNamedChild.h"

#include <Geom_Surface.hxx>
#include <osg/Geode>
#include <osg/Group>

namespace geometry {

void updateGumPiece(const QString& name, const BoundaryList& boundaries, PieceMap& pieceMap,
                    osg::Group* group)
{
  const auto entry = pieceMap.find(name);
  if (entry == pieceMap.end())
    return;
  // Stored before the surface is built, so the map holds the new boundaries even when the kernel
  // throws below.
  entry->second = boundaries;
  // Only a piece that is shown is worth its surface.
  if (!group || !hasChildNamed(*group, name.toStdString()))
    return;
  const osg::ref_ptr<osg::Geode> piece =
    createGumFillSurface(makeSurfaceFromBoundaries(boundaries), name, designGumGrid);
  // Looks the name up and stores the same boundaries again, which is harmless; its real work here
  // is the replacement.
  updateGumPiece(name, boundaries, pieceMap, group, piece.get());
}

void updateGumPiece(const QString& name, const BoundaryList& boundaries, PieceMap& pieceMap,
                    osg::Group* group, osg::Geode* piece)
{
  const auto entry = pieceMap.find(name);
  if (entry == pieceMap.end())
    return;
  entry->second = boundaries;
  if (!group || !piece)
    return;
  replaceNamedChildrenWithCopies(*group, name.toStdString(), piece);
}

void createOrReplaceGumPiece(const QString& name, const BoundaryList& boundaries, osg::Group* group)
{
  if (!group)
    return;
  const osg::ref_ptr<osg::Geode> piece =
    createGumFillSurface(makeSurfaceFromBoundaries(boundaries), name, stageGumGrid);
  createOrReplaceGumPiece(name, piece.get(), group);
}

void createOrReplaceGumPiece(const QString& name, osg::Geode* piece, osg::Group* group)
{
  if (!group || !piece)
    return;
  if (!replaceNamedChildrenWithCopies(*group, name.toStdString(), piece))
    group->addChild(piece);
}

} // namespace geometry
