/*
 * Pins what the style functions produce: the tool bar and slider sheets to the character, the tip
 * frame sheet by its beginning, and the cursor pixmap by identity and size. The sheets are read
 * back from a plain widget or from the returned template, so nothing has to be shown. Any change
 * to the wording of a tool bar or slider rule has to be made here too.
 */
#include "styles/svgPixmaps.h"
#include "styles/widgetStyles.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>

TEST(stylesTest, ToolBarStyleCarriesThePaddingIntoEveryRule)
{
  QWidget widget;
  styles::setToolBarButtonStyle(&widget, 7);
  // The three shared rule endings differ in how they join: n and c start with a semicolon because
  // they follow "padding:7px", while h opens its own brace after a bare selector.
  const QString n = QStringLiteral(";background:rgba(100%,100%,100%,60%);}");
  const QString c = QStringLiteral(
    ";background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 rgba(81%,64%,35%,100%),"
    "stop:1 rgba(81%,64%,35%,100%));}");
  const QString h = QStringLiteral(
    "{background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #FCFCFC,stop:1 #F7F7F7);}");
  const QString expected =
    "QToolButton#general{border-style:none;padding:7px" + n + "QToolButton:hover#general" + h +
    "QToolButton:checked#general{border-style:none;padding:7px" + c +
    "QToolButton#top-radius{border-style:none;padding:7px;border-top-left-radius:3px;"
    "border-top-right-radius:3px;background:rgba(100%,100%,100%,60%);}" +
    "QToolButton:hover#top-radius" + h +
    "QToolButton:checked#top-radius{border-style:none;padding:7px" + c +
    "QToolButton#bottom-radius{border-style:none;padding:7px;border-bottom-left-radius:3px;"
    "border-bottom-right-radius:3px;background:rgba(100%,100%,100%,60%);}" +
    "QToolButton:hover#bottom-radius" + h +
    "QToolButton:checked#bottom-radius{border-style:none;padding:7px" + c +
    "QToolButton#left-radius{border-style:none;padding:7px;border-top-left-radius:3px;"
    "border-bottom-left-radius:3px;background:rgba(100%,100%,100%,60%);}" +
    "QToolButton:hover#left-radius" + h +
    "QToolButton:checked#left-radius{border-style:none;padding:7px" + c +
    "QToolButton#right-radius{border-style:none;padding:7px;border-top-right-radius:3px;"
    "border-bottom-right-radius:3px;background:rgba(100%,100%,100%,60%);}" +
    "QToolButton:hover#right-radius" + h +
    "QToolButton:checked#right-radius{border-style:none;padding:7px" + c +
    "QToolButton#swap{border-style:none;padding:7px;border-radius:3px;"
    "background:rgba(81%,64%,35%,100%);}" +
    "QToolButton:hover#swap" + h;
  EXPECT_EQ(widget.styleSheet(), expected);
  // Five button names have a normal, a hover and a checked rule and "swap" has no checked one: 5 *
  // 3 + 2 = 17. A rule lost or left unclosed changes the count.
  EXPECT_EQ(widget.styleSheet().count('}'), 17);
}

TEST(stylesTest, SliderTemplatesAreFilledInPlaceholderOrder)
{
  QWidget slider;
  // Three different colours, so that two swapped arguments show up. The first goes to the groove,
  // the second to the part before the handle, the third to the handle's rim.
  styles::setSliderStyle(&slider, QStringLiteral("red"), QStringLiteral("#00ff00"),
                         QStringLiteral("blue"));
  EXPECT_EQ(
    slider.styleSheet(),
    QStringLiteral(
      "QSlider::groove:horizontal,QSlider::add-page:horizontal{height:8px;border-radius:4px;"
      "background:red;}"
      "QSlider::sub-page:horizontal{height:8px;border-radius:4px;background:#00ff00;}"
      "QSlider::handle:horizontal{width:13px;margin-top:-3px;margin-bottom:-3px;"
      "border-radius:6px;background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,"
      "fx:0.5,fy:0.5,stop:0.6 #FFFFFF,stop:0.8 blue);}"));
}

TEST(stylesTest, TipFrameTemplateTakesBackgroundThenBorder)
{
  // Both values go in with one arg call, which fills the lowest-numbered marker with the first and
  // the next with the second. The rest of the sheet is left open.
  const QString sheet =
    styles::tipFrameStyleSheet().arg(QStringLiteral("#12B33D"), QStringLiteral("#2ABB51"));
  EXPECT_TRUE(sheet.startsWith(QLatin1String("QWidget{background-color:#12B33D;border:1px solid "
                                             "#2ABB51;")));
}

TEST(stylesTest, CursorPixmapIsRenderedOnceAndShared)
{
  // Equal addresses show that the second call handed out the same pixmap and did not render
  // another.
  const QPixmap* first = styles::selectCursorPixmap();
  EXPECT_EQ(styles::selectCursorPixmap(), first);
  ASSERT_FALSE(first->isNull());
  EXPECT_EQ(first->size(), QSize(20, 20));
}
