/*
 * Runs a table of offsets and angles through the check that tells whether a dragger is near its
 * move limit.
 */
#include "scene/BaseDragger.h"

#include <gtest/gtest.h>

TEST(BaseDragger, WarnsNearTheLimitPerAxisOrByAngle)
{
  const double deg = osg::PI / 180.0;
  const struct
  {
    osg::Vec3d offset;
    double angleRad;
    bool warn;
  } cases[] = {
    { osg::Vec3d(4.0, 0, 0), 0.0, true },       { osg::Vec3d(0, -4.0, 0), 0.0, true },
    { osg::Vec3d(0, 0, 4.0), 0.0, true },       { osg::Vec3d(3.99, 3.99, -3.99), 0.0, false },
    { osg::Vec3d(3, 3, 0), 0.0, false },        { osg::Vec3d(1, 0, 0), 40.5 * deg, true },
    { osg::Vec3d(1, 1, 1), 39.5 * deg, false },
  };
  // The reference is not the origin, so only the difference can count. The offset (3.99, 3.99,
  // -3.99) is about 6.9 long yet expects no warning.
  const osg::Vec3d reference(10, -5, 2);
  for (const auto& c : cases) {
    EXPECT_EQ(BaseDragger::nearMoveLimit(reference + c.offset, reference, c.angleRad), c.warn)
      << c.offset.x() << " " << c.offset.y() << " " << c.offset.z() << " " << c.angleRad;
  }
}
