/*
 * Pins down the arithmetic of the page view without opening a document: page rectangles and
 * resolution from the view width, the current page from a point, the render and cache window
 * around it, and wheel steps.
 */
#include "output/pdfViewLayout.h"

#include <gtest/gtest.h>

using namespace pdfview;

TEST(PdfViewLayout, a4PagesStackFivePixelsApartAtTheViewWidth)
{
  // 842 * 1000 / 595 gives a height of 1415, so the first page covers rows -1 to 1413 and the next
  // starts 5 rows later, at 1419.
  const QVector<QRect> rects = pageRects({ QSize(595, 842), QSize(595, 842) }, 1000);
  ASSERT_EQ(rects.size(), 2);
  EXPECT_EQ(rects[0], QRect(QPoint(-6, -1), QPoint(993, 1413)));
  EXPECT_EQ(rects[1].top(), 1419);
  EXPECT_EQ(contentHeight(rects), -1 + 2 * (1415 + 5));
  EXPECT_EQ(renderDpi(1000, 595), 121);
  // A page of zero width neither divides by zero nor takes room.
  EXPECT_EQ(pageRects({ QSize(0, 842) }, 1000)[0].height(), 0);
  EXPECT_EQ(renderDpi(1000, 0), 72);
}

TEST(PdfViewLayout, theCurrentPageIsTheOneAtTheTopAndAGapKeepsIt)
{
  const QVector<QRect> rects = pageRects({ QSize(595, 842), QSize(595, 842) }, 1000);
  EXPECT_EQ(pageAt(rects, QPoint(500, 0), -1), 0);
  EXPECT_EQ(pageAt(rects, QPoint(500, 1416), 0), 0);
  EXPECT_EQ(pageAt(rects, QPoint(500, 1419), 0), 1);
  EXPECT_EQ(pageAt(rects, QPoint(500, 99999), 1), 1);
}

TEST(PdfViewLayout, pagesNearTheCurrentOneAreRenderedNearestFirstAndOnlyTheyStay)
{
  // Five pages either way, the following page before the preceding one; numbers outside the
  // document are dropped.
  EXPECT_EQ(pagesToRender(3, 20), (QVector<int>{ 3, 4, 2, 5, 1, 6, 0, 7, 8 }));
  EXPECT_EQ(pagesToRender(0, 2), (QVector<int>{ 0, 1 }));
  EXPECT_TRUE(pagesToRender(-1, 2).isEmpty());
  EXPECT_TRUE(keepCached(15, 10));
  EXPECT_FALSE(keepCached(16, 10));
  EXPECT_FALSE(keepCached(4, 10));
}

TEST(PdfViewLayout, aWheelNotchMovesFifteenPixels)
{
  const struct
  {
    // The delta is divided by 8 and truncated: 60 gives 7, hence 93.
    int delta;
    int value;
  } cases[] = { { 120, 85 }, { -120, 115 }, { 60, 93 }, { -60, 107 } };
  for (const auto& c : cases)
    EXPECT_EQ(wheelScroll(100, 1, c.delta), c.value) << c.delta;
}
