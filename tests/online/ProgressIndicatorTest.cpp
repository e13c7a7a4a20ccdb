#include "online/ProgressIndicator.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(SpinnerGeometryTest, SpokesOfEachSize)
{
  const struct
  {
    int width, height;
    int outer, inner, length, spokeWidth, corner, left;
    QPoint centre;
  } cases[] = {
    { 24, 24, 11, 4, 7, 2, 1, -1, { 11, 11 } },
    { 32, 32, 15, 5, 10, 3, 1, -2, { 15, 15 } }, // 32 still uses the thick ratio
    { 33, 33, 16, 6, 10, 2, 1, -1, { 16, 16 } }, // 33 the thin one
    { 40, 40, 19, 7, 12, 2, 1, -1, { 19, 19 } },
    { 20, 60, 9, 3, 6, 2, 1, -1, { 9, 29 } }, // the smaller side rules, centred in both
    { 18, 18, 8, 3, 5, 1, 0, -1, { 8, 8 } },  // corner radius 0: plain rectangles
    { 8, 8, 3, 1, 2, 0, 0, 0, { 3, 3 } },     // no width left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const SpinnerGeometry g = spinnerGeometry(c.width, c.height);
    EXPECT_EQ(g.outerRadius, c.outer);
    EXPECT_EQ(g.innerRadius, c.inner);
    EXPECT_EQ(g.spokeLength, c.length);
    EXPECT_EQ(g.spokeWidth, c.spokeWidth);
    EXPECT_EQ(g.cornerRadius, c.corner);
    EXPECT_EQ(g.spokeLeft, c.left);
    EXPECT_EQ(g.centre, c.centre);
  }
}

TEST(SpinnerGeometryTest, StoppedSpinnerPaintsNothingAndRunningOnePaintsItsHeadOnTop)
{
  ProgressIndicator spinner;
  spinner.resize(24, 24);
  spinner.setColor(Qt::white);
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);

  spinner.start();
  spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // The opaque spoke points straight up at angle 0; the faintest trails it.
  EXPECT_GT(qAlpha(image.pixel(11, 2)), 200);
  EXPECT_LT(qAlpha(image.pixel(11, 20)), 255);
}
