#include "scene/OperateTip.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

constexpr int lifetimeMs = 1500 + 200;
constexpr int patienceMs = 4000;

} // namespace

// One shown parent holds a normal and a keep-open tip: the normal one is placed at the top
// centre, slides away and is really deleted; the keep-open one outlives it.
TEST(OperateTipTest, TipsAreDeletedAfterSlidingOutUnlessKeptOpen)
{
  QWidget parent;
  parent.resize(1000, 600);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

  QElapsedTimer shown;
  shown.start();
  QPointer<OperateTip> tip = OperateTip::showSuccess(&parent, QStringLiteral("进入测量模式"), 0);
  QPointer<OperateTip> kept = OperateTip::showWarning(&parent, QStringLiteral("请按Esc键退出"), 1);
  ASSERT_TRUE(tip && kept);
  EXPECT_EQ(tip->geometry(), QRect(375, 30, 250, 40));
  EXPECT_TRUE(tip->styleSheet().contains(QLatin1String("background-color:#12B33D;")));
  EXPECT_TRUE(tip->styleSheet().contains(QLatin1String("border:1px solid #2ABB51;")));
  EXPECT_TRUE(kept->styleSheet().contains(QLatin1String("background-color:#FF9830;")));

  QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), patienceMs);
  // A busy machine can only make the tip stay longer; a coarse timer may fire 5 % early.
  EXPECT_GE(shown.elapsed(), lifetimeMs * 9 / 10) << "gone before its time";
  EXPECT_FALSE(kept.isNull());
  EXPECT_EQ(parent.findChildren<OperateTip*>().size(), 1);
}

TEST(OperateTipTest, FrameKeepsItsMinimumWidthAndLabelsTheText)
{
  QWidget parent;
  parent.resize(200, 100);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QPointer<OperateTip> tip =
    OperateTip::showWarning(&parent, QStringLiteral("调整范围超过阈值"), 1);
  const auto labels = tip->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->pixmap(Qt::ReturnByValue).size(), QSize(25, 25));
  EXPECT_EQ(labels[1]->text(), QStringLiteral("调整范围超过阈值"));
  for (QWidget* child : tip->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!qobject_cast<QLabel*>(child)) {
      EXPECT_GE(child->minimumWidth(), 130);
    }
  }
  delete tip;
}

// A text longer than the tip's width widens the tip, so neither end of it is cut; the tip stays
// centred.
TEST(OperateTipTest, LongTextWidensTheTip)
{
  QWidget parent;
  parent.resize(1000, 600);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  const QString text = QStringLiteral("附件超出牙冠范围，无法调整到该位置");
  QPointer<OperateTip> tip = OperateTip::showWarning(&parent, text, 1);
  QLabel* label = tip->findChildren<QLabel*>().at(1);
  ASSERT_EQ(label->text(), text);
  EXPECT_GT(tip->width(), 250);
  EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(text));
  EXPECT_EQ(tip->geometry().center().x(), parent.rect().center().x());
  delete tip;
}
