/*
 * Fills three style-sheet templates with the colours and the pixel sizes below and sets them as
 * one sheet.
 */
#include "scene/styles/setSliderStyle.h"

#include <QStringList>
#include <QWidget>

namespace scene {

namespace {
// The sizes depend on each other: the groove radius is half its height, and the handle,
// overhanging on both sides, is 8 + 3 + 3 = 14 px high, so its radius of 6 stays below half of
// either side.
constexpr int grooveHeightPx = 8;
constexpr int grooveRadiusPx = 4;
constexpr int handleWidthPx = 13;
constexpr int handleOverhangPx = 3;
constexpr int handleRadiusPx = 6;
} // namespace

void setSliderStyle(QWidget* slider, const QString& grooveColour, const QString& playedColour,
                    const QString& handleColour)
{
  // Each arg() call fills the lowest-numbered marker left, wherever it stands in the text, so the
  // colour (%1) must come first. One call fills both %3 margins of the handle.
  const QStringList fragments{
    QStringLiteral("QSlider::groove:horizontal,QSlider::add-page:horizontal{height:%2px;"
                   "border-radius:%3px;background:%1;}")
      .arg(grooveColour)
      .arg(grooveHeightPx)
      .arg(grooveRadiusPx),
    QStringLiteral("QSlider::sub-page:horizontal{height:%2px;border-radius:%3px;background:%1;}")
      .arg(playedColour)
      .arg(grooveHeightPx)
      .arg(grooveRadiusPx),
    QStringLiteral("QSlider::handle:horizontal{width:%2px;margin-top:-%3px;margin-bottom:-%3px;"
                   "border-radius:%4px;background:qradialgradient(spread:pad,cx:0.5,cy:0.5,"
                   "radius:0.5,fx:0.5,fy:0.5,stop:0.6 #FFFFFF,stop:0.8 %1);}")
      .arg(handleColour)
      .arg(handleWidthPx)
      .arg(handleOverhangPx)
      .arg(handleRadiusPx),
  };
  slider->setStyleSheet(fragments.join(QString()));
}

} // namespace scene
