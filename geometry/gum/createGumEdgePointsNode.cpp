/*
 * Finds the last tooth of a quadrant and collects the piece map rows filed under its code into a
 * named group.
 */
#include "geometry/gum/createGumEdgePointsNode.h"

#include "geometry/gum/appendPointRows.h"
#include "geometry/gum/toothCode.h"

#include <osg/Geode>
#include <osg/MatrixTransform>

namespace geometry {

osg::ref_ptr<osg::Group> createGumEdgePointsNode(
  const std::map<int, osg::MatrixTransform*>& quadrant, const PieceMap& pieceMap)
{
  // The map is sorted by key, so its last element is the tooth with the greatest key.
  const QString code = quadrant.empty() ? QString() : toothCode(quadrant.rbegin()->second);
  auto group = osg::ref_ptr<osg::Group>(new osg::Group);
  group->setName((QStringLiteral("gumpoints_") + code).toStdString());
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  // Without a code the lookup key would be the bare prefix, so no lookup is made.
  if (!code.isEmpty())
    appendPointRows(*geode, pieceMap, QStringLiteral("gumsurfaceBE_") + code);
  group->addChild(geode.get());
  return group;
}

} // namespace geometry
