/*
 * Turns boundary rows into a named gum piece and places it in a scene group. The overload taking
 * boundaries builds the surface and the geode, then hands the result to the other overload, which
 * swaps it in or appends it.
 */
#include "geometry/occt/createOrReplaceGumPiece.h"

#include "geometry/replaceChildrenNamed.h"

#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include <Geom_Surface.hxx>
#include <osg/Geode>
#include <osg/Group>

namespace geometry {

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
  if (!replaceChildrenNamed(*group, name.toStdString(), piece))
    group->addChild(piece);
}

} // namespace geometry
