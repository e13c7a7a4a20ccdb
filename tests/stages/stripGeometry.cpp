/*
 * Tests the strip's tabs and push buttons against the region of the strip that is visible and
 * turns each failure into a readable line. Tab and button rectangles are first mapped into the
 * strip's own coordinates, because the visible region is given in them. A strip with no visible
 * region ends the check early with a single line, as nothing else could pass.
 */
#include "stripGeometry.h"

#include "stages/StageManageWidget.h"

#include <QPushButton>
#include <QRegion>
#include <QTabBar>

namespace stagetest {
namespace {

bool wholly(const QRegion& visible, const QRect& rect)
{
  // An empty rectangle has no area to subtract and would count as covered, so it is refused first.
  return !rect.isEmpty() && (QRegion(rect) - visible).isEmpty();
}

QString describe(const QRect& rect)
{
  return QStringLiteral("(%1,%2 %3x%4)")
    .arg(rect.x())
    .arg(rect.y())
    .arg(rect.width())
    .arg(rect.height());
}

} // namespace

QStringList stripFaults(const StageManageWidget& strip)
{
  QStringList faults;
  const QRegion visible = strip.visibleRegion();
  if (visible.isEmpty())
    return { QStringLiteral("the strip is not visible") };
  const QTabBar* bar = strip.tabBar();
  // The style's padding leaves 4 px on each side of a title.
  const int titleRoom = 8;
  for (int i = 0; i < strip.count(); ++i) {
    const QRect tab(bar->mapTo(&strip, bar->tabRect(i).topLeft()), bar->tabRect(i).size());
    const int titleWidth = bar->fontMetrics().horizontalAdvance(strip.tabText(i));
    // A tab gets at most one line: its title width is judged once the tab itself is known to be
    // inside. In a tab 80 px wide, a title of 72 px passes and one of 73 px is reported.
    if (!wholly(visible, tab) || !bar->rect().contains(bar->tabRect(i)))
      faults << QStringLiteral("tab %1 at %2 outside %3")
                  .arg(strip.tabText(i), describe(tab), describe(visible.boundingRect()));
    else if (titleWidth > tab.width() - titleRoom)
      faults << QStringLiteral("tab %1 cut: %2 px in %3")
                  .arg(strip.tabText(i))
                  .arg(titleWidth)
                  .arg(describe(tab));
  }
  const QList<QPushButton*> buttons = strip.findChildren<QPushButton*>();
  if (buttons.size() != 4)
    faults << QStringLiteral("%1 buttons").arg(buttons.size());
  for (const QPushButton* button : buttons) {
    const QRect rect(button->mapTo(&strip, QPoint()), button->size());
    if (!button->isVisible() || !wholly(visible, rect))
      faults << QStringLiteral("button %1 at %2 outside %3")
                  .arg(button->toolTip(), describe(rect), describe(visible.boundingRect()));
  }
  return faults;
}

} // namespace stagetest
