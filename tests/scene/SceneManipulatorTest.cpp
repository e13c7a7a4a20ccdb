/*
 * Checks the zoom limits and view presets of the camera manipulator on its own, without a viewer.
 * Each test builds a fresh one with a given distance and reference distance, then reads back
 * distance, centre, rotation or eye position. Zooming scales the distance by one plus the step,
 * within half to twenty times the reference.
 */
#include "scene/SceneManipulator.h"

#include <gtest/gtest.h>

#include <osg/ref_ptr>

namespace {

osg::ref_ptr<SceneManipulator> manipulatorAt(double distance, float reference)
{
  auto manipulator = osg::ref_ptr<SceneManipulator>(new SceneManipulator);
  manipulator->setCenter(osg::Vec3d(0.0, 0.0, 0.0));
  manipulator->setDistance(distance);
  manipulator->setReferenceDistance(reference);
  return manipulator;
}

// One step multiplies the distance by 0.9 inwards or by 1.1 outwards.
constexpr float wheelStep = 0.1f;

} // namespace

// A case of bounding radius 50 gets the reference 0.6 x 50 = 30: the wheel stops at 15 and 600.
TEST(SceneManipulatorTest, WheelStopsAtHalfAndTwentyTimesTheReference)
{
  auto manipulator = manipulatorAt(100.0, 30.0f);
  for (int i = 0; i < 100; ++i)
    manipulator->zoomModel(-wheelStep, true);
  EXPECT_GE(manipulator->getDistance(), 15.0 - 1e-4);
  // The next step would cross the limit, so the zoom did not stop early. From 100, 18 steps reach
  // about 15.01, and one more would give 13.5.
  EXPECT_LT(manipulator->getDistance() * (1.0 - wheelStep), 15.0);

  for (int i = 0; i < 200; ++i)
    manipulator->zoomModel(wheelStep, true);
  EXPECT_LE(manipulator->getDistance(), 600.0 + 1e-3);
  EXPECT_GT(manipulator->getDistance() * (1.0 + wheelStep), 600.0);
  EXPECT_EQ(manipulator->getCenter(), osg::Vec3d(0.0, 0.0, 0.0)) << "a refused step moved on";
}

TEST(SceneManipulatorTest, ZoomLimitsAreInclusive)
{
  // 20 x 0.75 is exactly 15 and 500 x 1.2 is 600, so both steps land on a limit and must be
  // accepted. The comparison is in float because 0.2f is not exact.
  auto nearest = manipulatorAt(20.0, 30.0f);
  nearest->zoomModel(-0.25f, true);
  EXPECT_FLOAT_EQ(static_cast<float>(nearest->getDistance()), 15.0f);

  auto farthest = manipulatorAt(500.0, 30.0f);
  farthest->zoomModel(0.2f, true);
  EXPECT_FLOAT_EQ(static_cast<float>(farthest->getDistance()), 600.0f);
}

TEST(SceneManipulatorTest, NoReferenceMeansNoZoom)
{
  auto manipulator = manipulatorAt(80.0, 0.0f);
  manipulator->zoomModel(-wheelStep, true);
  manipulator->zoomModel(wheelStep, true);
  EXPECT_DOUBLE_EQ(manipulator->getDistance(), 80.0);
}

// The presets turn the camera around a fixed centre and distance; the eye ends up on the axis
// the preset looks along (top: above the model, looking down -Z).
TEST(SceneManipulatorTest, PresetsPutTheEyeOnTheirAxis)
{
  const osg::Vec3d centre(1.0, 2.0, 3.0);
  constexpr double distance = 10.0;
  const struct
  {
    int view;
    osg::Vec3d eyeDirection;
  } cases[] = {
    { 0, { -1.0, 0.0, 0.0 } }, // left
    { 1, { 1.0, 0.0, 0.0 } },  // right
    { 2, { 0.0, 0.0, 1.0 } },  // top
    { 3, { 0.0, 0.0, -1.0 } }, // bottom
    { 4, { 0.0, -1.0, 0.0 } }, // front
    { 5, { 0.0, 1.0, 0.0 } },  // back
  };
  for (const auto& c : cases) {
    auto manipulator = manipulatorAt(distance, 1.0f);
    manipulator->setCenter(centre);
    manipulator->setView(c.view);
    // The matrix is the camera's placement in the world, so its translation is the eye. View 2
    // gives (1, 2, 13).
    const osg::Vec3d eye = manipulator->getMatrix().getTrans();
    const osg::Vec3d expected = centre + c.eyeDirection * distance;
    EXPECT_NEAR((eye - expected).length(), 0.0, 1e-5) << "view " << c.view;
    EXPECT_EQ(manipulator->getCenter(), centre) << "view " << c.view;
    EXPECT_DOUBLE_EQ(manipulator->getDistance(), distance) << "view " << c.view;
  }
}

TEST(SceneManipulatorTest, UnknownPresetChangesNothing)
{
  auto manipulator = manipulatorAt(10.0, 1.0f);
  manipulator->setView(4);
  const osg::Quat front = manipulator->getRotation();
  // 6 and -1 lie just outside the presets 0 to 5.
  manipulator->setView(6);
  manipulator->setView(-1);
  EXPECT_EQ(manipulator->getRotation(), front);
}
