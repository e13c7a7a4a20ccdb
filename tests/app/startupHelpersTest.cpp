#include "app/splashSize.h"
#include "app/windowMetrics.h"

#include <gtest/gtest.h>

TEST(SplashSizeTest, ThirdOfTheDesktopKeepingTheProportionsInIntegers)
{
  const struct
  {
    int desktopWidth;
    QSize picture;
    QSize expected;
  } cases[] = {
    { 1920, { 1200, 800 }, { 640, 426 } },  // 640 * 800 / 1200 = 426.67, truncated
    { 1366, { 1200, 675 }, { 455, 255 } },  // 1366 / 3 = 455.33, truncated first
    { 3840, { 1200, 675 }, { 1280, 720 } }, // two screens side by side count as one desktop
    { 1920, { 0, 800 }, {} },               // a picture that failed to load is not scaled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktopWidth);
    EXPECT_EQ(app::splashSize(c.desktopWidth, c.picture), c.expected);
  }
}

TEST(WindowMetricsTest, FollowTheDesktopSize)
{
  const app::WindowMetrics fullHd = app::windowMetrics({ 1920, 1080 });
  EXPECT_EQ(fullHd.sideBarStretch, 23);
  EXPECT_EQ(fullHd.iconSize, 22);
  EXPECT_EQ(fullHd.stripMargin, 6);
  EXPECT_EQ(fullHd.buttonPadding, 8);

  const app::WindowMetrics laptop = app::windowMetrics({ 1366, 768 });
  EXPECT_EQ(laptop.sideBarStretch, 33);
  EXPECT_EQ(laptop.iconSize, 16);

  // A very narrow desktop never gives the side bar more than the whole row.
  EXPECT_EQ(app::windowMetrics({ 320, 240 }).sideBarStretch, 100);
  EXPECT_EQ(app::windowMetrics({}).iconSize, 0);
}
