/*
 * Turns page sizes into stacked rectangles and answers questions about them without keeping any
 * state. The caller hands the result of `pageRects` to `contentHeight` and `pageAt`, and the
 * current page to `pagesToRender` and `keepCached`. Those two share `cacheReach`, so a page chosen
 * for rendering is also one that is kept.
 */
#include "output/pdfViewLayout.h"

#include <cstdlib>

namespace pdfview {

QVector<QRect> pageRects(const QVector<QSize>& pageSizes, int width)
{
  QVector<QRect> rects;
  rects.reserve(pageSizes.size());
  int y = -1;
  for (const QSize& size : pageSizes) {
    // Multiplies before dividing to keep precision: a 600 x 800 page at width 300 gets height 400,
    // and the next page starts at -1 + 400 + 5 = 404.
    const int height = size.width() > 0 ? size.height() * width / size.width() : 0;
    rects.append(QRect(-6, y, width, height));
    y += height + pageGap;
  }
  return rects;
}

int contentHeight(const QVector<QRect>& rects)
{
  // Starts at -1 like `pageRects`, so the total is where a further page would begin; no pages give
  // -1.
  int total = -1;
  for (const QRect& rect : rects)
    total += rect.height() + pageGap;
  return total;
}

int renderDpi(int width, int pageWidth)
{
  return pageWidth > 0 ? width * 72 / pageWidth : 72;
}

int pageAt(const QVector<QRect>& rects, const QPoint& probe, int current)
{
  for (int i = 0; i < rects.size(); ++i) {
    if (rects.at(i).contains(probe))
      return i;
  }
  return current;
}

QVector<int> pagesToRender(int current, int pageCount)
{
  QVector<int> pages;
  if (current < 0 || current >= pageCount)
    return pages;
  pages.append(current);
  // Page 3 of 5 gives 3, 4, 2, 1, 0: neighbours outside the document are skipped.
  for (int d = 1; d <= cacheReach; ++d) {
    if (current + d < pageCount)
      pages.append(current + d);
    if (current - d >= 0)
      pages.append(current - d);
  }
  return pages;
}

bool keepCached(int page, int current)
{
  return std::abs(page - current) <= cacheReach;
}

int wheelScroll(int value, int singleStep, int delta)
{
  // A notch of 120 moves 15 single steps; turns smaller than 8 are cut to zero.
  return value - singleStep * (delta / 8);
}

} // namespace pdfview
