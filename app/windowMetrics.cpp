#include "app/windowMetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace app {

namespace {

// The side bar's stretch is this divided by the desktop width: about 23 % on a 1920 desktop.
constexpr int sideBarStretchWidth = 46000;
constexpr int iconDivisor = 48;
constexpr int marginDivisor = 180;
constexpr int paddingDivisor = 135;
constexpr int fullStretch = 100;

} // namespace

QSize desktopSize()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

WindowMetrics windowMetrics(const QSize& desktop)
{
  WindowMetrics metrics;
  if (desktop.width() <= 0 || desktop.height() <= 0)
    return metrics;
  metrics.sideBarStretch = std::min(fullStretch, sideBarStretchWidth / desktop.width());
  metrics.iconSize = desktop.height() / iconDivisor;
  metrics.stripMargin = desktop.height() / marginDivisor;
  metrics.buttonPadding = desktop.height() / paddingDivisor;
  return metrics;
}

} // namespace app
