/*
 * Checks contact detection between boxes whose overlaps are known from their sizes and positions,
 * and the osgbCollision helpers that carry matrices and meshes from OSG to Bullet. A detector
 * built from two nodes measures the depth of that one pair and can be moved and queried again. One
 * built from a list reports contacts between the jaws, keyed by the names of the two parts. The
 * helper tests compare point order and transforms, because the detectors' results rest on both.
 */
#include "design/OcclusionContactDetector.h"
#include "design/osgbCollision.h"

#include "QtPrinters.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// A closed box mesh of triangles with the given size (mm) centred on the origin.
osg::ref_ptr<osg::Geode> boxMesh(const osg::Vec3& size)
{
  osg::ref_ptr<osg::Geometry> triangles = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  // Corners lie half a size from the origin on each axis. Indices 0 to 3 go round the lower Z face
  // and 4 to 7 round the upper one, and the triangles below wind outward on that basis.
  const osg::Vec3 h = size * 0.5f;
  const osg::Vec3 c[8] = { { -h.x(), -h.y(), -h.z() }, { h.x(), -h.y(), -h.z() },
                           { h.x(), h.y(), -h.z() },   { -h.x(), h.y(), -h.z() },
                           { -h.x(), -h.y(), h.z() },  { h.x(), -h.y(), h.z() },
                           { h.x(), h.y(), h.z() },    { -h.x(), h.y(), h.z() } };
  const int faces[12][3] = { { 0, 2, 1 }, { 0, 3, 2 }, { 4, 5, 6 }, { 4, 6, 7 },
                             { 0, 1, 5 }, { 0, 5, 4 }, { 1, 2, 6 }, { 1, 6, 5 },
                             { 2, 3, 7 }, { 2, 7, 6 }, { 3, 0, 4 }, { 3, 4, 7 } };
  for (const auto& f : faces)
    for (int i : f)
      vertices->push_back(c[i]);
  triangles->setVertexArray(vertices);
  triangles->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, vertices->size()));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(triangles);
  return geode;
}

// The cube has 2 mm edges, so its faces lie 1 mm from the given centre and two cubes side by side
// along X touch at a centre distance of 2.
osg::ref_ptr<osg::MatrixTransform> tooth(const std::string& name, const osg::Vec3d& at)
{
  osg::ref_ptr<osg::MatrixTransform> t = new osg::MatrixTransform(osg::Matrixd::translate(at));
  t->setName(name);
  t->addChild(boxMesh({ 2, 2, 2 }));
  return t;
}

} // namespace

TEST(OcclusionContactDetector, pairPenetrationIsTheGeometricOverlap)
{
  auto a = tooth("teeth_UR1", { 0, 0, 0 });
  auto b = tooth("teeth_UR2", { 2.2, 0, 0 }); // 0.2 mm apart
  OcclusionContactDetector detector(a, b);
  EXPECT_TRUE(detector.isPairMode());
  EXPECT_EQ(detector.penetrationDepth(), 0.0);
  EXPECT_FALSE(detector.inContact());

  struct Case
  {
    double gapMm;
    double penetrationMm;
  };
  // The list goes from overlap to touching to apart and back to -0.30, so a depth left over from
  // an earlier pose would show.
  for (const Case& c :
       { Case{ -0.30, 0.30 }, Case{ -0.5, 0.5 }, Case{ -0.05, 0.05 }, Case{ 0.0, 0.0 },
         Case{ 0.2, 0.0 }, Case{ -0.30, 0.30 }, Case{ 3.0, 0.0 } }) {
    // 2.0 is the distance at which the cubes just touch. A gap of -0.30 puts B's centre at 1.7, so
    // its near face at 0.7 lies 0.3 inside A, whose face is at 1.0.
    detector.setObjectBTransform(osg::Matrixd::translate(2.0 + c.gapMm, 0, 0));
    detector.requery();
    EXPECT_NEAR(detector.penetrationDepth(), c.penetrationMm, 0.01) << "gap " << c.gapMm;
    // Touching faces do not count as contact: at a gap of 0 the depth is 0 and inContact() must be
    // false.
    EXPECT_EQ(detector.inContact(), c.penetrationMm > 0) << "gap " << c.gapMm;
  }
  // The last gap was 3.0, so B stands at 2 + 3 = 5. Had the transforms added up, the position
  // would be different.
  EXPECT_EQ(detector.objectBTransform().getTrans(), osg::Vec3d(5, 0, 0));
}

TEST(OcclusionContactDetector, groupModeKeepsOnlyContactsBetweenTheJaws)
{
  auto upper1 = tooth("teeth_UR1", { 0, 0, 0 });
  auto upper2 = tooth("teeth_UR2", { 1.8, 0, 0 });     // overlaps UR1: same jaw, ignored
  // Its top is at Z = -0.9, 0.1 above the underside of UR1. Along X it ends at 0.5, short of UR2,
  // which starts at 0.8, so UR2 must not appear in the result.
  auto lower1 = tooth("teeth_LR1", { -0.5, 0, -1.9 }); // overlaps UR1 from below
  osg::ref_ptr<osg::MatrixTransform> attachment =
    new osg::MatrixTransform(osg::Matrixd::translate(0, 0, -1.0));
  attachment->setName("teeth_UR1_attach0");
  attachment->setNodeMask(1);
  attachment->addChild(boxMesh({ 0.5, 0.5, 0.5 })); // reaches into LR1
  // As a child of UR1 the attachment moves with the tooth, yet it must be reported under its own
  // name. It reaches down to Z = -1.25, well below the top of LR1.
  upper1->addChild(attachment);
  osg::ref_ptr<osg::MatrixTransform> hidden = new osg::MatrixTransform;
  hidden->setName("teeth_UR2_attach1");
  hidden->addChild(boxMesh({ 4, 4, 8 })); // would touch everything, but is hidden
  // A mask of 0 is what keeps this box out. It spans X from -0.2 to 3.8 and Z from -4 to 4, so it
  // would otherwise add a contact with LR1.
  hidden->setNodeMask(0);
  upper2->addChild(hidden);

  OcclusionContactDetector detector(MatrixTransformList{ upper1, upper2, lower1 });
  EXPECT_FALSE(detector.isPairMode());
  std::set<QString> keys;
  // The set reduces the contacts to their distinct keys. A negative distance means penetration, so
  // parts that are merely close must not be listed.
  for (const auto& [key, point] : detector.contacts()) {
    keys.insert(key);
    EXPECT_LT(point.distance, 0.0) << key.toStdString();
  }
  // Either part may come first in a key, so the two names are sorted before comparing. Splitting
  // at the hyphen works because the names contain underscores but no hyphens.
  auto unordered = [](const QString& key) {
    QStringList names = key.split('-');
    names.sort();
    return names.join('-');
  };
  std::set<QString> pairs;
  for (const QString& key : keys)
    pairs.insert(unordered(key));
  EXPECT_EQ(pairs, (std::set<QString>{ "teeth_LR1-teeth_UR1", "teeth_LR1-teeth_UR1_attach0" }));
}

TEST(osgbCollision, matricesAndTrianglesMapBothWays)
{
  const osg::Matrixd m =
    osg::Matrixd::rotate(0.7, osg::Vec3d(1, 2, 3)) * osg::Matrixd::translate(4, -5, 6);
  const btTransform t = osgbCollision::asBtTransform(m);
  const osg::Vec3d p(1.5, -2, 0.25);
  // OSG multiplies a row vector from the left (p * m), Bullet a column vector from the right (t *
  // p). The conversion must swap the convention, and mapping one point both ways shows that it
  // does.
  EXPECT_NEAR((osgbCollision::asOsgVec3(t * osgbCollision::asBtVector3(p)) - p * m).length(), 0,
              1e-5);
  const osg::Matrixd back = osgbCollision::asOsgMatrix(t);
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(back.ptr()[i], m.ptr()[i], 1e-6) << i;

  // The node's own transform is left out, transforms below it are applied.
  osg::ref_ptr<osg::MatrixTransform> outer =
    new osg::MatrixTransform(osg::Matrixd::translate(100, 0, 0));
  osg::ref_ptr<osg::MatrixTransform> inner =
    new osg::MatrixTransform(osg::Matrixd::translate(0, 0, 10));
  inner->addChild(boxMesh({ 2, 2, 2 }));
  outer->addChild(inner);
  // The box's 12 triangles give 36 corners. X stays at ±1 because the 100 of the outer node is
  // left out; Z becomes 9 or 11 because the 10 of the inner node is applied.
  const std::vector<osg::Vec3d> triangles = osgbCollision::trianglesOfNode(outer);
  ASSERT_EQ(triangles.size(), 36u);
  for (const osg::Vec3d& v : triangles) {
    EXPECT_NEAR(std::abs(v.x()), 1, 1e-6);
    EXPECT_NEAR(v.z(), v.z() > 10 ? 11 : 9, 1e-6);
  }
  const osg::ref_ptr<osg::Group> empty = new osg::Group;
  // A node without triangles gives null, not an empty shape, so callers have to check the result.
  EXPECT_EQ(osgbCollision::triangleMeshFromNode(empty), nullptr);
}

// The hull holds the distinct triangle corners in sorted order, as sorting every corner gave
// them (the hull's queries depend on that order), and no vertex that no triangle uses.
TEST(osgbCollision, hullPointsAreTheSortedDistinctTriangleCorners)
{
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (int i = 0; i < 6; ++i)
    vertices->push_back(osg::Vec3(0.3f * float(i), float(i % 3) - 1.1f, 0.7f * float(i * i % 5)));
  vertices->push_back(osg::Vec3(0.0f, 0.0f, 0.0f)); // at a used vertex's position
  vertices->push_back(osg::Vec3(99.0f, 99.0f, 99.0f)); // used by no triangle
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  mesh->setVertexArray(vertices);
  osg::ref_ptr<osg::DrawElementsUInt> indices = new osg::DrawElementsUInt(GL_TRIANGLES);
  // Four indexed triangles share corners: vertex 2 belongs to three of them. The strip below adds
  // two more triangles over vertices 1 to 4, so the same points also arrive through a second kind
  // of primitive.
  for (unsigned int i : { 0u, 1u, 2u, 2u, 1u, 3u, 3u, 4u, 2u, 4u, 5u, 6u })
    indices->push_back(i);
  mesh->addPrimitiveSet(indices);
  mesh->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 1, 4));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(mesh);
  // The rotation changes how the points sort, so the expected order holds only if the hull sorts
  // them after the transform is applied.
  osg::ref_ptr<osg::MatrixTransform> placed =
    new osg::MatrixTransform(osg::Matrixd::rotate(0.3, osg::Vec3d(1, 1, 0)));
  placed->addChild(geode);
  osg::ref_ptr<osg::Group> node = new osg::Group;
  node->addChild(placed);
  node->addChild(boxMesh({ 2, 3, 4 }));

  std::vector<osg::Vec3d> expected = osgbCollision::trianglesOfNode(node);
  // Sorting has to come before unique, which removes only neighbouring duplicates. The 54 triangle
  // corners shrink to 15 points: seven used vertices of the mesh and eight corners of the box.
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  const std::unique_ptr<btConvexHullShape> hull = osgbCollision::convexHullFromNode(node);
  // Stops on a wrong count, since the loop below uses the hull's count to index the expected list.
  ASSERT_EQ(hull->getNumPoints(), static_cast<int>(expected.size()));
  for (int i = 0; i < hull->getNumPoints(); ++i)
    EXPECT_EQ(hull->getUnscaledPoints()[i], osgbCollision::asBtVector3(expected[std::size_t(i)]))
      << i;
}
