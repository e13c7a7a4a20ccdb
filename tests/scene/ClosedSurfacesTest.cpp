/*
 * Checks which surfaces a collector of closed tooth geometry remembers, and for how long. Small
 * tetrahedra are hung under named transforms, the collector walks the root, and membership is then
 * asked for each geometry. An answer must lapse when the vertex array is marked dirty or replaced,
 * come back after a new collection, and lapse again on clear.
 */
#include "scene/ClosedSurfaces.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>

#include <gtest/gtest.h>

namespace {

// A tetrahedron, its faces turned outward; without its last face it is an open surface.
osg::ref_ptr<osg::Geometry> tetrahedron(bool closed)
{
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  corners->push_back({ 0, 0, 0 });
  corners->push_back({ 1, 0, 0 });
  corners->push_back({ 0, 1, 0 });
  corners->push_back({ 0, 0, 1 });
  geometry->setVertexArray(corners.get());
  osg::ref_ptr<osg::DrawElementsUInt> faces = new osg::DrawElementsUInt(GL_TRIANGLES);
  // These three faces use the edges 0-2, 2-3 and 3-0 only once each. The face 0, 3, 2 below uses
  // them a second time, which closes the surface.
  for (unsigned int i : { 0, 2, 1, 0, 1, 3, 1, 2, 3 })
    faces->push_back(i);
  if (closed) {
    for (unsigned int i : { 0, 3, 2 })
      faces->push_back(i);
  }
  geometry->addPrimitiveSet(faces.get());
  return geometry;
}

osg::ref_ptr<osg::MatrixTransform> carrying(const std::string& name, osg::Geometry* geometry)
{
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry);
  osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
  node->setName(name);
  node->addChild(geode.get());
  return node;
}

} // namespace

TEST(ClosedSurfaces, holdsTheClosedTeethUntilTheirTrianglesChangeOrTheCaseGoes)
{
  osg::ref_ptr<osg::Geometry> tooth = tetrahedron(true);
  osg::ref_ptr<osg::Geometry> openTooth = tetrahedron(false);
  osg::ref_ptr<osg::Geometry> closedGum = tetrahedron(true);
  osg::ref_ptr<osg::Geometry> attachment = tetrahedron(true);
  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::ref_ptr<osg::MatrixTransform> toothNode = carrying("teeth_UR1", tooth.get());
  toothNode->addChild(carrying("teeth_UR1_attach0", attachment.get()));
  root->addChild(toothNode.get());
  root->addChild(carrying("teeth_UR2", openTooth.get()));
  // This shape is as closed as the tooth's, so only the name of its node can keep it out.
  root->addChild(carrying("gumsurfaceF_UR1_UR2", closedGum.get()));

  ClosedSurfaces surfaces;
  surfaces.collectTeeth(*root);
  EXPECT_TRUE(surfaces.contains(*tooth));
  EXPECT_TRUE(surfaces.contains(*attachment)) << "carried by a tooth";
  EXPECT_FALSE(surfaces.contains(*openTooth));
  EXPECT_FALSE(surfaces.contains(*closedGum)) << "only teeth are looked at";

  // Changed vertices may no longer close the surface.
  tooth->getVertexArray()->dirty();
  EXPECT_FALSE(surfaces.contains(*tooth));
  // The copy has equal coordinates but is another array object, and that alone must end the
  // membership.
  attachment->setVertexArray(new osg::Vec3Array(*static_cast<osg::Vec3Array*>(
    attachment->getVertexArray())));
  EXPECT_FALSE(surfaces.contains(*attachment));

  // A new collection takes the current vertex state as its baseline, so the changed tooth counts
  // again.
  surfaces.collectTeeth(*root);
  EXPECT_TRUE(surfaces.contains(*tooth));
  surfaces.clear();
  EXPECT_FALSE(surfaces.contains(*tooth));
}
