/*
 * Looks up one entry of a piece map and hands its rows to a geode as separate geometries.
 */
#include "geometry/gum/appendPointRows.h"

#include "geometry/createNamedGeometry.h"

#include <osg/Geode>

namespace geometry {

void appendPointRows(osg::Geode& geode, const PieceMap& pieceMap, const QString& piece)
{
  const auto entry = pieceMap.find(piece);
  if (entry == pieceMap.end())
    return;
  for (const osg::ref_ptr<osg::Vec3dArray>& row : entry->second) {
    if (!row)
      continue;
    // A deep copy keeps the geometry independent of later edits to the piece map's row.
    auto copy = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray(row->begin(), row->end()));
    geode.addDrawable(createNamedGeometry(copy.get(), QStringLiteral("pcd")).get());
  }
}

} // namespace geometry
