#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// The arithmetic of the PDF page view: pages stacked top to bottom, each scaled to the view's
// width, five pixels apart, rendered only near the page at the top of the view.
namespace pdfview {

constexpr int pageGap = 5;
// Pages rendered and kept on each side of the current one.
constexpr int cacheReach = 5;

// The layout rectangle of each page (sizes in points) for a view `width` pixels wide, in
// document coordinates. A page of zero width gets zero height.
QVector<QRect> pageRects(const QVector<QSize>& pageSizes, int width);
// Height of the scrollable content of a layout.
int contentHeight(const QVector<QRect>& rects);
// Dots per inch at which a page `pageWidth` points wide fills `width` pixels (72 for a page of
// zero width).
int renderDpi(int width, int pageWidth);
// The first page whose rectangle holds `probe`, or `current` when none does.
int pageAt(const QVector<QRect>& rects, const QPoint& probe, int current);
// The pages to render around `current`, nearest first, the page ahead before the one behind.
QVector<int> pagesToRender(int current, int pageCount);
// Whether a rendered page stays cached while `current` is at the top of the view.
bool keepCached(int page, int current);
// The scroll value after a wheel turn of `delta` (120 a notch; negative scrolls down).
int wheelScroll(int value, int singleStep, int delta);

} // namespace pdfview
