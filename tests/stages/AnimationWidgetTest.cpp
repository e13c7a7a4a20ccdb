/*
 * Checks the animation player without a case loaded: first its initial controls and speed menu,
 * then how a step dot's label is restyled. Child widgets are looked up by object name, so those
 * names are part of what the tests rely on. Each test builds its own player, and no state passes
 * between them.
 */
#include "stages/AnimationWidget.h"
#include "resources/registerResources.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>

TEST(AnimationWidgetTest, StartsUnboundAtTheMiddleSpeedLength)
{
  resources::registerResources();
  AnimationWidget player;
  EXPECT_EQ(player.findChild<QSlider*>(QStringLiteral("playSlider"))->maximum(), 10000);
  EXPECT_EQ(player.findChild<QLabel*>(QStringLiteral("stepSum"))->text(), QStringLiteral("00"));
  EXPECT_EQ(player.findChild<QPushButton*>(QStringLiteral("playtime"))->menu(), player.speedMenu());

  QStringList speeds;
  for (QAction* action : player.speedMenu()->actions()) {
    EXPECT_TRUE(action->isCheckable());
    speeds << action->text();
  }
  // The order counts too: the checks below pick the actions by index.
  EXPECT_EQ(speeds, (QStringList{ QStringLiteral("慢速"), QStringLiteral("中速"),
                                  QStringLiteral("快速") }));

  player.setSpeedText(QStringLiteral("快速"));
  EXPECT_FALSE(player.speedMenu()->actions()[1]->isChecked());
  EXPECT_TRUE(player.speedMenu()->actions()[2]->isChecked());
}

// A ball keeps the dot's centre on the slider and takes the stage colour it is given; a dot
// going back to plain loses its number and colour.
TEST(AnimationWidgetTest, StepDotsTurnIntoBallsInTheStageColoursAndBack)
{
  resources::registerResources();
  AnimationWidget player;
  QLabel dot;
  // Give the dot its plain size before the centre is taken: 10 wide at (95, 10) puts it at (100,
  // 15), so a ball of 24 must move to (88, 3).
  player.setDotState(&dot, QString(), false);
  dot.move(95, 10);
  const QPointF centre = QRectF(dot.geometry()).center();
  struct Case
  {
    QString text;
    bool second;
    int size;
    QString colour;
  };
  // All cases reuse one label, so each starts from the state the previous one left.
  const Case cases[] = {
    { QStringLiteral("3"), false, 24, QStringLiteral("#393") },
    { QStringLiteral("4"), true, 24, QStringLiteral("#1E90FF") },
    { QString(), true, 10, QString() },
  };
  for (const Case& c : cases) {
    player.setDotState(&dot, c.text, c.second);
    EXPECT_EQ(dot.text(), c.text);
    EXPECT_EQ(dot.size(), QSize(c.size, c.size)) << c.text.toStdString();
    EXPECT_EQ(QRectF(dot.geometry()).center(), centre) << c.text.toStdString();
    // Without a background rule nothing matches and the capture is empty, which is what the plain
    // case expects.
    const QRegularExpressionMatch background =
      QRegularExpression(QStringLiteral("background:\\s*([^;]+);")).match(dot.styleSheet());
    EXPECT_EQ(background.captured(1), c.colour) << dot.styleSheet().toStdString();
  }
}
