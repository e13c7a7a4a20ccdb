#include "app/MainWindow.h"
#include "resources/registerResources.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

int rowsWithInk(const QImage& image, int top, int bottom, int left, int right, bool redOnly)
{
  int rows = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const QColor c = image.pixelColor(x, y);
      const bool ink = redOnly ? (c.red() > 120 && c.green() < 80 && c.blue() < 80)
                               : c != QColor(Qt::white);
      if (ink) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

} // namespace

// The caption's logo and four lines sit at fixed heights above the logo's own height from the
// bottom of a strip below the picture, which keeps every pixel of its own; the last two lines
// are red.
TEST(ScreenshotCaption, logoAndLinesSitAtTheirHeightsBelowThePicture)
{
  resources::registerResources();
  const QImage logo(QStringLiteral(":/Resources/sorvane-logo-gray.png"));
  ASSERT_FALSE(logo.isNull());
  const int logoHeight = 64 * logo.height() / logo.width();

  QImage picture(900, 600, QImage::Format_RGB32);
  picture.fill(QColor(90, 140, 120));
  QImage image = picture;
  MainWindow::paintCaption(image, { "张三", "2026-03-05" });
  ASSERT_EQ(image.size(), QSize(900, 600 + 80 + logoHeight));
  EXPECT_EQ(image.copy(0, 0, 900, 600), picture) << "the caption lies over the picture";
  const int bottom = image.height() - logoHeight;

  // The logo: from bottom - 70 down, left of the text column.
  EXPECT_GT(rowsWithInk(image, bottom - 70, bottom - 70 + logoHeight, 60, 124, false), 0);
  // Name and filing date in the default pen, not red.
  EXPECT_GT(rowsWithInk(image, bottom - 80, bottom - 40, 160, 900, false), 0);
  EXPECT_EQ(rowsWithInk(image, bottom - 80, bottom - 40, 160, 900, true), 0);
  // The date of the picture and the version in red.
  EXPECT_GT(rowsWithInk(image, bottom - 35, bottom - 15, 160, 900, true), 0);
  EXPECT_GT(rowsWithInk(image, bottom - 15, bottom + 5, 160, 900, true), 0);
}

// A description list with the name only draws an empty filing date instead of failing.
TEST(ScreenshotCaption, shortDescriptionListsDrawEmptyValues)
{
  resources::registerResources();
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  MainWindow::paintCaption(image, { "李四" });
  MainWindow::paintCaption(image, {});
  EXPECT_FALSE(image.isNull());
}
