#pragma once

#include <QSize>

namespace app {

// Sizes of the main window's panels and tool bars that follow the desktop, in pixels (the side
// bar as a stretch factor out of 100). A desktop of 1920 x 1080 gives 23, 22, 6 and 8.
struct WindowMetrics
{
  int sideBarStretch = 0;
  int iconSize = 0;
  int stripMargin = 0;
  int buttonPadding = 0;
};

// The stage tabs sit this share of the desktop width from the left, and this many pixels above
// the bottom of the view (or of the screen in full screen).
constexpr double stageTabsLeftShare = 0.04;
constexpr int stageTabsBottomOffset = 40;

// The primary screen's size (the desktop the window's rules follow); empty without a screen.
QSize desktopSize();

// The metrics for a desktop of this size; an empty desktop gives all zeros.
WindowMetrics windowMetrics(const QSize& desktop);

} // namespace app
