#include "stages/AnimationWidget.h"
#include "resources/registerResources.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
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
  EXPECT_EQ(speeds, (QStringList{ QStringLiteral("慢速"), QStringLiteral("中速"),
                                  QStringLiteral("快速") }));

  player.setSpeedText(QStringLiteral("快速"));
  EXPECT_FALSE(player.speedMenu()->actions()[1]->isChecked());
  EXPECT_TRUE(player.speedMenu()->actions()[2]->isChecked());
}
