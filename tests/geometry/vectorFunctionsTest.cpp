/*
 * Checks the small vector, angle, Euler, frame and pose functions against values that can be
 * worked out by hand. Results that should be exact are compared exactly or to a few units in the
 * last place, and the rest use a tolerance suited to the calculation. Much of the weight lies on
 * edges: parallel and zero vectors, the Euler poles, directions for which a frame has no first
 * axis, and matrices that just miss being a rotation with a shift.
 */
#include "geometry/acuteAngleDegrees.h"
#include "geometry/angleDegrees.h"
#include "geometry/directionFrame.h"
#include "geometry/maxAbsOfThree.h"
#include "geometry/pointDistance.h"
#include "geometry/quatToEuler.h"
#include "geometry/rigidPose.h"

#include <osg/Matrixd>
#include <osg/Quat>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(vectorFunctions, distanceAndLargestAbsoluteValue)
{
  // The differences are 3, 4 and 0, so the distance is 5.
  EXPECT_DOUBLE_EQ(geometry::pointDistance(1, 2, 3, 4, 6, 3), 5.0);
  EXPECT_EQ(geometry::maxAbsOfThree(-3, 2, 1), 3);
  EXPECT_EQ(geometry::maxAbsOfThree(1, 1, 0.5), 1);
  EXPECT_EQ(geometry::maxAbsOfThree(0, 0, 0), 0);
}

TEST(vectorFunctions, anglesOfParallelVectorsAreExactDespiteRounding)
{
  EXPECT_DOUBLE_EQ(geometry::angleDegrees(1, 0, 0, -1, 0, 0), 180.0);
  // Angles above 90 degrees fold back to 180 minus the angle: 180 becomes 0 here, and 135 becomes
  // 45 below.
  EXPECT_DOUBLE_EQ(geometry::acuteAngleDegrees(1, 0, 0, -1, 0, 0), 0.0);
  EXPECT_NEAR(geometry::angleDegrees(osg::Vec3d(1, 0, 0), osg::Vec3d(1, 1, 0)), 45.0, 1e-12);
  EXPECT_NEAR(geometry::acuteAngleDegrees(1, 0, 0, -1, 1, 0), 45.0, 1e-12);
  // A cosine that rounds past 1 used to come out as NaN.
  const osg::Vec3d u(0.1, 0.7, 0.3);
  EXPECT_DOUBLE_EQ(geometry::angleDegrees(u, u * 3.0), 0.0);
  EXPECT_DOUBLE_EQ(geometry::angleDegrees(u, -u * 3.0), 180.0);
  EXPECT_DOUBLE_EQ(geometry::acuteAngleDegrees(u, -u * 7.0), 0.0);
  // A zero vector has no direction, so NaN is the expected answer and limiting the cosine must not
  // hide it.
  EXPECT_TRUE(std::isnan(geometry::angleDegrees(0, 0, 0, 1, 0, 0)));
}

TEST(quatToEuler, singleAxisRotationsLandInTheirSlot)
{
  const double theta = osg::DegreesToRadians(35.0);
  struct Case
  {
    osg::Vec3d axis;
    osg::Vec3d expected;
  };
  // The result is ordered by slot, not by axis: a turn about Y lands first, about X second and
  // about Z third.
  for (const Case& c :
       { Case{ { 1, 0, 0 }, { 0, theta, 0 } }, Case{ { 0, 1, 0 }, { theta, 0, 0 } },
         Case{ { 0, 0, 1 }, { 0, 0, theta } }, Case{ { 0, 0, 1 }, { 0, 0, theta } } }) {
    const osg::Quat q(theta, c.axis);
    const osg::Vec3d e = geometry::quatToEuler(q.x(), q.y(), q.z(), q.w());
    EXPECT_NEAR((e - c.expected).length(), 0, 1e-12) << c.axis.x() << c.axis.y() << c.axis.z();
  }
  EXPECT_EQ(geometry::quatToEuler(0, 0, 0, 1), osg::Vec3d());
}

TEST(quatToEuler, polesUseTheSameFormulaForTheThirdAngle)
{
  // Here x and w are both about 0.7071, so their product is 0.5. The first angle is then fixed at
  // 0, and with y = 0 the third is 2 * atan2(0, 0.7071) = 0.
  const osg::Quat northPole(osg::PI_2, osg::Vec3d(1, 0, 0)); // t = 0.5
  const osg::Vec3d n =
    geometry::quatToEuler(northPole.x(), northPole.y(), northPole.z(), northPole.w());
  EXPECT_EQ(n, osg::Vec3d(0, osg::PI_2, 2 * std::atan2(northPole.y(), northPole.w())));
  const osg::Quat southPole(-osg::PI_2, osg::Vec3d(1, 0, 0));
  const osg::Vec3d s =
    geometry::quatToEuler(southPole.x(), southPole.y(), southPole.z(), southPole.w());
  EXPECT_EQ(s, osg::Vec3d(0, -osg::PI_2, 2 * std::atan2(southPole.y(), southPole.w())));
}

TEST(directionFrame, rowsFollowTheDirection)
{
  const osg::Matrixd up = geometry::directionFrame(0, 0, 1);
  // Row 2 is the direction itself; rows 0 and 1 are -X and -Y, whose cross product is +Z.
  EXPECT_EQ(osg::Vec3d(up(0, 0), up(0, 1), up(0, 2)), osg::Vec3d(-1, 0, 0));
  EXPECT_EQ(osg::Vec3d(up(1, 0), up(1, 1), up(1, 2)), osg::Vec3d(0, -1, 0));
  EXPECT_EQ(osg::Vec3d(up(2, 0), up(2, 1), up(2, 2)), osg::Vec3d(0, 0, 1));

  const osg::Matrixd alongY = geometry::directionFrame(osg::Vec3d(0, 3, 0));
  // For a direction along Y the first row is zero, so the result is not a full rotation; row 2
  // still holds the direction at length 1.
  EXPECT_EQ(osg::Vec3d(alongY(0, 0), alongY(0, 1), alongY(0, 2)), osg::Vec3d());
  EXPECT_EQ(osg::Vec3d(alongY(2, 0), alongY(2, 1), alongY(2, 2)), osg::Vec3d(0, 1, 0));
  EXPECT_FALSE(geometry::directionFrame(0, 0, 0).isNaN());
}

TEST(rigidPose, acceptsRotationsAndShiftsOnly)
{
  const osg::Matrixd real = osg::Matrixd::rotate(osg::Quat(0.3, osg::Vec3d(1.0, 2.0, -0.5))) *
                            osg::Matrixd::translate(4.5, -12.0, 30.0);
  osg::Matrixd noisy = real;
  // Shifts the 16 entries by 2e-7 up and down in turn, which the check has to tolerate.
  for (int i = 0; i < 16; ++i)
    noisy.ptr()[i] += i % 2 == 0 ? 2e-7 : -2e-7;
  osg::Matrixd lastRow = real;
  // OSG keeps the translation in row 3, so column 3 of a rigid pose is (0, 0, 0, 1); a value here
  // makes w depend on x.
  lastRow(0, 3) = 0.01;
  osg::Matrixd notANumber = real;
  notANumber(1, 2) = std::numeric_limits<double>::quiet_NaN();
  osg::Matrixd sheared = real;
  sheared(1, 0) += 0.2;
  osg::Matrixd allZero;
  allZero.makeScale(0.0, 0.0, 0.0);
  // A scale matrix keeps 1 in this corner, so it is cleared separately.
  allZero(3, 3) = 0.0;

  // The rows bracket the tolerances: noise of 2e-7 passes but a 1 per cent scale fails, and a
  // shift of 950 passes but 5000 fails. The mirrored pose still has perpendicular unit rows, so
  // only its handedness, a determinant of -1, gives it away.
  const struct
  {
    const char* what;
    osg::Matrixd pose;
    bool rigid;
  } cases[] = {
    { "identity", osg::Matrixd::identity(), true },
    { "rotated and shifted", real, true },
    { "with storage noise", noisy, true },
    { "far across the jaw", osg::Matrixd::translate(-950.0, 0.0, 0.0), true },
    { "all zero", allZero, false },
    { "scaled x1000", osg::Matrixd::scale(1000.0, 1000.0, 1000.0) * real, false },
    { "scaled by a per cent", osg::Matrixd::scale(1.01, 1.01, 1.01) * real, false },
    { "sheared", sheared, false },
    { "mirrored", osg::Matrixd::scale(-1.0, 1.0, 1.0) * real, false },
    { "not a number", notANumber, false },
    { "projective last row", lastRow, false },
    { "shifted metres away", osg::Matrixd::translate(0.0, 0.0, 5000.0), false },
  };
  for (const auto& c : cases)
    EXPECT_EQ(geometry::isRigidPose(c.pose), c.rigid) << c.what;
}
