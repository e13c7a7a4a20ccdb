/*
 * Builds Qt style sheets from rule fragments and sets them on the widget given. The setters whose
 * rules name resource images register the resources first; the others use colours and gradients
 * only. The slider and tip sheets are templates with numbered placeholders: the slider's are
 * filled here, the tip's are left for the caller. The tool-bar sheet covers several button groups
 * at once and tells them apart by object name.
 */
#include "styles/widgetStyles.h"

#include "resources/registerResources.h"

#include <QStringList>
#include <QWidget>

namespace styles {

void setCheckBoxStyle(QWidget* widget)
{
  // The rules refer to images by resource path, so the resources are registered before the sheet
  // is set.
  resources::registerResources();
  const QStringList fragments{
    QStringLiteral("QCheckBox::indicator {width:16px;height: 16px;}"),
    QStringLiteral("QCheckBox::indicator:checked {image: url(:/Resources/checked-24px.svg); }"
                   "QCheckBox::indicator:unchecked{ image: url(:/Resources/unchecked-24px.svg); }"),
  };
  widget->setStyleSheet(fragments.join(QString()));
}

void setVisibilityCheckBoxStyle(QWidget* widget)
{
  resources::registerResources();
  const QStringList fragments{
    QStringLiteral("QCheckBox::indicator {width:16px;height: 16px;}"),
    QStringLiteral(
      "QCheckBox::indicator:checked {image: url(:/Resources/node-unvisibility-24px.svg); }"
      "QCheckBox::indicator:unchecked{ image: url(:/Resources/node-visibility-24px.svg); }"),
  };
  widget->setStyleSheet(fragments.join(QString()));
}

void setCurrentModeButtonStyle(QWidget* widget)
{
  widget->setStyleSheet(
    QStringLiteral("QPushButton{border-style:none;border-radius:10px;padding:10px;"
                   "background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,"
                   "stop:0 #66cccc,stop:1 #bbffff);}"));
}

void setModeButtonStyle(QWidget* widget)
{
  // The hover rule sets the background alone; border, radius and padding still come from the first
  // rule.
  const QStringList fragments{
    QStringLiteral("QPushButton{border-style:none;border-radius:10px;padding:10px;"
                   "background-color:#FFFFFF;}"),
    QStringLiteral("QPushButton:hover{background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,"
                   "stop:0 #dadbde,stop:1 #f6f7fa);}"),
  };
  widget->setStyleSheet(fragments.join(QString()));
}

namespace {
constexpr int grooveHeightPx = 8;
// Half the groove height, which rounds the ends to full half circles.
constexpr int grooveRadiusPx = 4;
constexpr int handleWidthPx = 13;
// Added above and below the groove, making the handle 8 + 3 + 3 = 14 px high.
constexpr int handleOverhangPx = 3;
// Twice this is 12 px, which fits the handle's 13 px width and 14 px height.
constexpr int handleRadiusPx = 6;
} // namespace

void setSliderStyle(QWidget* slider, const QString& grooveColour, const QString& playedColour,
                    const QString& handleColour)
{
  // Each arg() call fills the lowest-numbered placeholder left, so the calls must follow the
  // numbers: in the handle rule %1 is the colour, %2 the width 13, %3 the overhang 3 in both
  // margins and %4 the radius 6.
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

void setToolBarButtonStyle(QWidget* widget, int padding)
{
  const QString p = QString::number(padding) + QStringLiteral("px");
  // Starts with a semicolon because it follows the padding value, and closes the brace that
  // `start` opens. Padding 4 gives {border-style:none;padding:4px;background:...}.
  const QString plain = QStringLiteral(";background:rgba(100%,100%,100%,60%);}");
  const QString checked = QStringLiteral(
    ";background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 rgba(81%,64%,35%,100%),"
    "stop:1 rgba(81%,64%,35%,100%));}");
  const QString hover = QStringLiteral(
    "{background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #FCFCFC,stop:1 #F7F7F7);}");
  const QString start = QStringLiteral("{border-style:none;padding:");

  // Each rounded group is the same three rules with its own corners on the plain look.
  const auto rounded = [&](const QString& name, const QString& corners) {
    // The hover and checked rules weigh the same, so the later one wins where both match: with
    // checked last, a checked button keeps its colour under the mouse.
    return QStringList{
      QStringLiteral("QToolButton#") + name + start + p + corners +
        QStringLiteral(";background:rgba(100%,100%,100%,60%);}"),
      QStringLiteral("QToolButton:hover#") + name + hover,
      QStringLiteral("QToolButton:checked#") + name + start + p + checked,
    };
  };

  QStringList rules{
    QStringLiteral("QToolButton#general") + start + p + plain,
    QStringLiteral("QToolButton:hover#general") + hover,
    QStringLiteral("QToolButton:checked#general") + start + p + checked,
  };
  rules << rounded(QStringLiteral("top-radius"),
                   QStringLiteral(";border-top-left-radius:3px;border-top-right-radius:3px"))
        << rounded(QStringLiteral("bottom-radius"),
                   QStringLiteral(";border-bottom-left-radius:3px;border-bottom-right-radius:3px"))
        << rounded(QStringLiteral("left-radius"),
                   QStringLiteral(";border-top-left-radius:3px;border-bottom-left-radius:3px"))
        << rounded(QStringLiteral("right-radius"),
                   QStringLiteral(";border-top-right-radius:3px;border-bottom-right-radius:3px"));
  // The swap button has no checked rule, so its look changes only under the mouse.
  rules << QStringLiteral("QToolButton#swap") + start + p +
             QStringLiteral(";border-radius:3px;background:rgba(81%,64%,35%,100%);}")
        << QStringLiteral("QToolButton:hover#swap") + hover;
  widget->setStyleSheet(rules.join(QString()));
}

QString tipFrameStyleSheet()
{
  // The border-top:0 must come after the border shorthand, which would otherwise set the top edge
  // again.
  return QStringLiteral(
    "QWidget{background-color:%1;border:1px solid %2;border-top:0;"
    "border-bottom-left-radius:3px;border-bottom-right-radius:3px;background-image: url();}");
}

} // namespace styles
