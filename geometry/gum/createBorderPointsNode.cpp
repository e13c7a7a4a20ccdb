/*
 * Packs the rows of a border point set into a named group of geometries, copying each row so that
 * the result does not depend on the set afterwards.
 */
#include "geometry/gum/createBorderPointsNode.h"

#include "geometry/createNamedGeometry.h"
#include "geometry/gum/BorderPointSet.h"

#include <osg/Geode>

namespace geometry {

osg::ref_ptr<osg::Group> createBorderPointsNode(const BorderPointSet& set)
{
  // Indexed by row position, so it needs a name for each stored array; the names go into the saved
  // node as spelled here.
  static const char* const rowNames[] = { "first", "second", "third", "fouth" };
  auto group = osg::ref_ptr<osg::Group>(new osg::Group);
  group->setName((QStringLiteral("borderpoints_") + set.code).toStdString());
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  for (std::size_t i = 0; i < set.storedArrays.size(); ++i) {
    auto copy = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
    // A null row still yields a geometry, with an empty array, so the later rows keep their
    // places.
    if (set.storedArrays[i])
      copy->assign(set.storedArrays[i]->begin(), set.storedArrays[i]->end());
    geode->addDrawable(createNamedGeometry(copy.get(), QString::fromLatin1(rowNames[i])).get());
  }
  group->addChild(geode.get());
  return group;
}

} // namespace geometry
