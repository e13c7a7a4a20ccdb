/*
 * Tests how points and objects are placed on surfaces: stepping along a segment, dropping points
 * onto a plate, and finding the frame on a tooth's face where an object such as the number label
 * sits. The tooth tests share a box tooth from the fixtures, whose face is met at (0, 0, 1), and a
 * tooth made of two plates that the face ray misses. OSG multiplies row vectors from the left, so
 * in each matrix product the leftmost factor acts first.
 */
#include "geometry/gum/createToothNumberLabel.h"
#include "geometry/projectPointsOntoNode.h"
#include "geometry/sampleSegmentByStep.h"
#include "geometry/toothFacePlacement.h"
#include "kernelFixtures.h"

#include <osg/io_utils>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double tolerance = 1e-5;

// Compares by distance, one check for the whole point.
void expectNear(const osg::Vec3d& actual, const osg::Vec3d& expected)
{
  EXPECT_NEAR((actual - expected).length(), 0.0, tolerance) << actual << " vs " << expected;
}

// Checks entry by entry, so a failure names the row and column that differ.
void expectNear(const osg::Matrixd& actual, const osg::Matrixd& expected)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "at " << r << "," << c;
}

TEST(SampleSegmentByStep, StepsFromTheStartAndEndsForEveryStep)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Segments run from the origin along x, so the expected points are given by their x alone.
  struct Case
  {
    double endX;
    double step;
    std::vector<double> xs;
  };
  const Case cases[] = {
    { 1.0, 0.25, { 0, 0.25, 0.5, 0.75, 1.0 } }, // the end on an exact multiple
    { 1.0, 0.3, { 0, 0.3, 0.6, 0.9 } },         // the end left out
    { 0.0, 0.25, { 0 } },                       // start equal to end
    { 1.0, 0.0, { 0 } },                        // steps that would never arrive
    { 1.0, -0.5, { 0 } },
    { 1.0, nan, { 0 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "end " << c.endX << " step " << c.step);
    osg::ref_ptr<osg::Vec3dArray> points =
      geometry::sampleSegmentByStep(0, 0, 0, c.endX, 0, 0, c.step);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(points->size(), c.xs.size());
    for (std::size_t i = 0; i < c.xs.size(); ++i)
      expectNear((*points)[i], osg::Vec3d(c.xs[i], 0, 0));
  }
}

TEST(ProjectPointsOntoNode, DropsPointsOntoThePlateOrGivesNothing)
{
  // The plate is met at z = 2; x = 1.5 still lies over it, while 2.5 further down is beside it.
  osg::ref_ptr<osg::Geode> plate = kernelFixtures::plate(2.0, 2.0);
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  points->push_back({ 0, 0, 0 });
  points->push_back({ 1.5, -1, 0 });

  osg::ref_ptr<osg::Vec3dArray> projected =
    geometry::projectPointsOntoNode(plate, osg::Matrixd::identity(), points, 0.0);
  ASSERT_TRUE(projected);
  ASSERT_EQ(projected->size(), 2u);
  expectNear((*projected)[0], { 0, 0, 2 });
  expectNear((*projected)[1], { 1.5, -1, 2 });

  // In the frame of a placement moved up by 1 and turned half about x, the plate lies at
  // z = -1 below, lifted by 0.5 it is met at z = -0.5.
  const osg::Matrixd placement =
    osg::Matrixd::rotate(M_PI, 1, 0, 0) * osg::Matrixd::translate(0, 0, 1);
  // A z in the frame becomes 1 - z in the world, so the plate's 2 is reached at z = -1. The lift
  // of 0.5 then counts along the frame's own z axis.
  projected = geometry::projectPointsOntoNode(plate, placement, points, 0.5);
  ASSERT_TRUE(projected);
  expectNear((*projected)[0], { 0, 0, -0.5 });
  expectNear((*projected)[1], { 1.5, -1, -0.5 });

  // One point beside the plate is enough to refuse the whole row: the result is null, not a
  // shorter row, so points and projections keep matching by index.
  points->push_back({ 2.5, 0, 0 });
  EXPECT_FALSE(geometry::projectPointsOntoNode(plate, osg::Matrixd::identity(), points, 0.0));
  EXPECT_FALSE(geometry::projectPointsOntoNode(plate, osg::Matrixd::scale(0, 0, 0), points, 0.0));
}

TEST(ToothFacePlacement, PutsTheObjectWhereTheToothFaceIsHit)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = kernelFixtures::boxTooth("teeth_LR1");
  bool hit = false;

  // Unmoved, both coordinate choices agree: the face centre (0, 0, 1) with the frame's axes.
  const osg::Matrixd local = geometry::toothFacePlacement(tooth, true, false, &hit);
  EXPECT_TRUE(hit);
  expectNear(local, osg::Matrixd::translate(0, 0, 1));
  expectNear(geometry::toothFacePlacement(tooth, false, false), local);

  // Moved and turned, the object sits on the turned face: under the tooth's matrix in tooth
  // coordinates, directly in the parent's without.
  const osg::Matrixd move =
    osg::Matrixd::rotate(M_PI_2, 1, 0, 0) * osg::Matrixd::translate(5, 0, 0);
  // The quarter turn about x takes the face centre (0, 0, 1) to (0, -1, 0), and the shift by 5
  // brings it to (5, -1, 0), the hit expected below.
  tooth->setMatrix(move);
  const osg::Vec3d faceHit(5, -1, 0);
  const osg::Matrixd inTooth = geometry::toothFacePlacement(tooth, true, false, &hit);
  EXPECT_TRUE(hit);
  // The object's origin goes through its placement into the tooth and through the tooth's matrix
  // into the parent.
  expectNear(osg::Vec3d() * inTooth * move, faceHit);
  // Taking the hit away leaves the object's z axis alone, which must point out of the turned face.
  expectNear(osg::Vec3d(0, 0, 1) * inTooth * move - faceHit, osg::Vec3d(0, -1, 0));
  // In the parent's coordinates the tooth's matrix is already part of the placement; applying move
  // again would count it twice.
  expectNear(osg::Vec3d() * geometry::toothFacePlacement(tooth, false, false), faceHit);
}

TEST(ToothFacePlacement, TurnsOnlyUpperTeethWhenAsked)
{
  // As the left factor the half turn acts first, in the object's own frame: the object turns about
  // its z axis on the spot and stays at the same point of the face.
  const osg::Matrixd halfTurn = osg::Matrixd::rotate(M_PI, 0, 0, 1);
  osg::ref_ptr<osg::MatrixTransform> lower = kernelFixtures::boxTooth("teeth_LR1");
  osg::ref_ptr<osg::MatrixTransform> upper = kernelFixtures::boxTooth("teeth_UR1");
  // The jaw is read from a name of the form teeth_UR1; the bare UR1 does not count as upper and is
  // left unturned.
  osg::ref_ptr<osg::MatrixTransform> shortName = kernelFixtures::boxTooth("UR1");
  const osg::Matrixd plain = geometry::toothFacePlacement(lower, true, false);

  expectNear(geometry::toothFacePlacement(lower, true, true), plain);
  expectNear(geometry::toothFacePlacement(upper, true, true), halfTurn * plain);
  expectNear(geometry::toothFacePlacement(upper, true, false), plain);
  expectNear(geometry::toothFacePlacement(shortName, true, true), plain);
}

// A tooth of two plates beside each other, whose bounding centre lies in empty space: the face
// ray from there meets nothing.
osg::ref_ptr<osg::MatrixTransform> toothMissedByTheFaceRay()
{
  // Starts from a box tooth to keep its name and set-up, and exchanges just the mesh. The plates
  // at x = -5 and 5 balance each other, which puts the centre between them at x = 0.
  osg::ref_ptr<osg::MatrixTransform> tooth = kernelFixtures::boxTooth("teeth_LR1");
  tooth->removeChildren(0, tooth->getNumChildren());
  osg::ref_ptr<osg::Group> mesh = new osg::Group;
  for (double x : { -5.0, 5.0 }) {
    osg::ref_ptr<osg::MatrixTransform> side =
      new osg::MatrixTransform(osg::Matrixd::translate(x, 0, 0));
    side->addChild(kernelFixtures::plate(1.0, 0.0));
    mesh->addChild(side);
  }
  tooth->addChild(mesh);
  return tooth;
}

TEST(ToothFacePlacement, ReportsARayThatMissesTheTooth)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = toothMissedByTheFaceRay();
  // Set to true beforehand, so that false can come only from the call.
  bool hit = true;
  const osg::Matrixd placement = geometry::toothFacePlacement(tooth, false, false, &hit);
  EXPECT_FALSE(hit);
  expectNear(placement, osg::Matrixd::identity());

  // The two plates hang under one child; without it the tooth is empty and has no extent to aim
  // from.
  tooth->removeChildren(0, 1);
  hit = true;
  geometry::toothFacePlacement(tooth, false, false, &hit);
  EXPECT_FALSE(hit);
}

TEST(ToothNumberLabel, PlacesNothingWhereTheFaceRayMisses)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = toothMissedByTheFaceRay();
  // The tooth is moved away, so the identity expected of the label cannot simply be the tooth's
  // own matrix.
  tooth->setMatrix(osg::Matrixd::translate(20, 0, 0));
  const osg::ref_ptr<osg::MatrixTransform> label = geometry::createToothNumberLabel(tooth);
  EXPECT_EQ(label->getNumChildren(), 0u);
  EXPECT_TRUE(label->getMatrix().isIdentity());
}

} // namespace
