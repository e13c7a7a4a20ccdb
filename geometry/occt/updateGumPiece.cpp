/*
 * Stores a piece's new boundaries in the map and, when the group shows that piece, swaps the shown
 * nodes for a newly built one. The first overload looks for a matching child before it builds the
 * surface, then passes the result to the second, which does the replacing and can also be called
 * alone with a piece built beforehand.
 */
#include "geometry/occt/updateGumPiece.h"

#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include <Geom_Surface.hxx>
#include <osg/Geode>
#include <osg/Group>

namespace geometry {
namespace {

bool hasChildNamed(const osg::Group& group, const std::string& name)
{
  for (unsigned int i = 0; i < group.getNumChildren(); ++i) {
    if (group.getChild(i)->getName() == name)
      return true;
  }
  return false;
}

} // namespace

void updateGumPiece(const QString& name, const BoundaryList& boundaries, PieceMap& pieceMap,
                    osg::Group* group)
{
  const auto entry = pieceMap.find(name);
  if (entry == pieceMap.end())
    return;
  // Stored before the early return below, so a piece that is not shown still has its current
  // boundaries in the map.
  entry->second = boundaries;
  // Only a piece that is shown is worth its surface.
  if (!group || !hasChildNamed(*group, name.toStdString()))
    return;
  const osg::ref_ptr<osg::Geode> piece =
    createGumFillSurface(makeSurfaceFromBoundaries(boundaries), name, designGumGrid);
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

  const std::string utf8Name = name.toStdString();
  bool placed = false;
  for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
    if (group->getChild(i)->getName() != utf8Name)
      continue;
    // Every child gets a piece of its own, as if each had been built anew.
    osg::ref_ptr<osg::Node> replacement =
      placed ? static_cast<osg::Node*>(piece->clone(osg::CopyOp::DEEP_COPY_ALL)) : piece;
    // setChild keeps the number and order of the children, so the loop can go on with the next
    // index.
    group->setChild(i, replacement.get());
    placed = true;
  }
}

} // namespace geometry
