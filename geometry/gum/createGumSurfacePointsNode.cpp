/*
 * Gathers two piece map entries for one key into a single geode inside a named group.
 */
#include "geometry/gum/createGumSurfacePointsNode.h"

#include "geometry/gum/appendPointRows.h"

#include <osg/Geode>

namespace geometry {

osg::ref_ptr<osg::Group> createGumSurfacePointsNode(const QString& key, const PieceMap& pieceMap)
{
  auto group = osg::ref_ptr<osg::Group>(new osg::Group);
  group->setName((QStringLiteral("gumpoints_") + key).toStdString());
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  // Rows of both entries get the same geometry name, so only this call order tells them apart in
  // the geode.
  appendPointRows(*geode, pieceMap, QStringLiteral("gumsurfaceF_") + key);
  appendPointRows(*geode, pieceMap, QStringLiteral("gumsurfaceB_") + key);
  group->addChild(geode.get());
  return group;
}

} // namespace geometry
