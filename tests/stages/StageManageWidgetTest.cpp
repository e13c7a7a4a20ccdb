#include "stages/StageManageWidget.h"
#include "design/WorkingStage.h"

#include "design/OSGDesignModel.h"
#include "scene/QtOSGScene.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

#include <limits>

namespace {

QStringList tabTitles(const StageManageWidget& widget)
{
  QStringList titles;
  for (int i = 0; i < widget.count(); ++i)
    titles << widget.tabText(i);
  return titles;
}

StageMatrixMap oneTooth(double x)
{
  return { { QStringLiteral("teeth_UR1"), { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1 } } };
}

} // namespace

TEST(StageManageWidget, aNewCaseHasOneTabAndNamesItsLastStageOnSave)
{
  QtOSGScene scene;
  bool modified = false;
  const osg::ref_ptr<OSGDesignModel> design = new OSGDesignModel(nullptr, &modified);
  StageMatrices matrices;
  StageAttachments attachments;
  auto* widget = new StageManageWidget(&matrices, &attachments, design.get(), &scene);
  EXPECT_EQ(widget->parentWidget(), &scene);
  EXPECT_EQ(design->workingStage(), &widget->workingStage());

  widget->loadStages();
  EXPECT_EQ(tabTitles(*widget), QStringList{ "P1" });
  EXPECT_EQ(widget->tabToolTip(0), Qt::convertFromPlainText("P1"));
  EXPECT_FALSE(widget->removeButton()->isEnabled());
  EXPECT_FALSE(widget->editButton()->isEnabled());
  EXPECT_EQ(widget->lastStageKey(), "1-P1");
  // Nothing designed: one stage without steps, even when every stage must count.
  EXPECT_EQ(widget->stepCounts(false), QVector<double>{ 0.0 });
  EXPECT_EQ(widget->stepCounts(true), QVector<double>{ 0.0 });

  // A save names the last stage with empty maps for its duration only.
  widget->commitEmptyStage(true);
  EXPECT_EQ(matrices.keys(), QStringList{ "1-P1" });
  EXPECT_EQ(attachments.keys(), QStringList{ "1-P1" });
  EXPECT_TRUE(matrices.value("1-P1").isEmpty());
  widget->commitEmptyStage(false);
  EXPECT_TRUE(matrices.isEmpty());
  EXPECT_TRUE(attachments.isEmpty());

  // The design model outlives the tabs and must forget their working copy.
  delete widget;
  EXPECT_EQ(design->workingStage(), nullptr);

  // Tabs left to the view go with it, after the design model is gone.
  auto* doomed = new QtOSGScene;
  osg::ref_ptr<OSGDesignModel> gone = new OSGDesignModel(nullptr, &modified);
  new StageManageWidget(&matrices, &attachments, gone.get(), doomed);
  gone = nullptr;
  delete doomed;
}

TEST(StageManageWidget, reopeningBuildsTheTabsInStageOrderWithoutThePlaceholder)
{
  StageMatrices matrices;
  StageAttachments attachments;
  QStringList expected;
  for (int stage = 1; stage <= 10; ++stage) {
    const QString key = QStringLiteral("%1-P%1").arg(stage);
    matrices.insert(key, oneTooth(stage));
    attachments.insert(key, { { QStringLiteral("teeth_UR1"), {} } });
    expected << QStringLiteral("P%1").arg(stage);
  }
  // The last stage as a saved case names it: a key with two empty maps, its name with a "-".
  matrices.insert("11-a-b", {});
  attachments.insert("11-a-b", {});
  expected << "a-b";

  QWidget view;
  StageManageWidget widget(&matrices, &attachments, nullptr, &view);
  widget.setTabWidth(50);
  widget.loadStages();

  EXPECT_EQ(tabTitles(widget), expected);
  EXPECT_EQ(widget.tabToolTip(10), Qt::convertFromPlainText("a-b"));
  EXPECT_EQ(widget.currentIndex(), 10);
  EXPECT_EQ(widget.lastStageKey(), "11-a-b");
  EXPECT_TRUE(widget.removeButton()->isEnabled());
  EXPECT_FALSE(widget.editButton()->isEnabled());
  EXPECT_FALSE(matrices.contains("11-a-b"));
  EXPECT_FALSE(attachments.contains("11-a-b"));
  EXPECT_EQ(matrices.size(), 10);
  EXPECT_EQ(matrices.value("10-P10"), oneTooth(10));

  // The strip grows by one tab width per added tab while the tabs fit in the view; in a
  // narrower view the tabs narrow, down to half their width, and the strip follows the view's
  // width when it changes.
  const int corner = widget.cornerWidget()->sizeHint().width();
  view.show();
  const struct
  {
    int viewWidth;
    int stripWidth;
  } cases[] = {
    { 2000, 11 * 50 + corner },
    { 11 * 40 + corner, 11 * 40 + corner },
    { 100, 25 + corner },
  };
  for (const auto& c : cases) {
    view.resize(c.viewWidth, 480);
    EXPECT_EQ(widget.width(), c.stripWidth) << c.viewWidth;
    EXPECT_EQ(widget.height(), 40);
  }

  // Counts run to the last stage, or to the shown one; a view without a design model has no
  // teeth, so nothing moves.
  EXPECT_EQ(widget.stepCounts(true), QVector<double>(11, 1.0));
  EXPECT_EQ(widget.stepCounts(false), QVector<double>(11, 0.0));
  widget.setCurrentIndex(1);
  EXPECT_EQ(widget.stepCounts(false), QVector<double>(2, 0.0));
  EXPECT_EQ(widget.stepCounts(true).size(), 11);
}

TEST(StageManageWidget, aFileWithAGapInItsStageNumbersLosesOnlyItsPlaceholder)
{
  StageMatrices matrices{ { "1-P1", oneTooth(1) }, { "3-P3", {} } };
  StageAttachments attachments{ { "1-P1", {} }, { "3-P3", {} } };
  QWidget view;
  StageManageWidget widget(&matrices, &attachments, nullptr, &view);
  widget.loadStages();
  EXPECT_EQ(tabTitles(widget), (QStringList{ "P1", "P3" }));
  EXPECT_EQ(matrices.keys(), QStringList{ "1-P1" });
  EXPECT_EQ(attachments.keys(), QStringList{ "1-P1" });
}

TEST(StageManageWidget, stepCountsFollowTheLargestMovementAndThePatientFactors)
{
  StageMatrices matrices;
  StageAttachments attachments;
  QWidget view;
  StageManageWidget widget(&matrices, &attachments, nullptr, &view);

  // Without case information every factor is 1.
  EXPECT_EQ(widget.stepCountForMovement({}, {}), 0.0);
  EXPECT_EQ(widget.stepCountForMovement({ 0.133 }, { 0.0 }), 1.0);
  EXPECT_EQ(widget.stepCountForMovement({ 0.134 }, { 0.0 }), 2.0);
  EXPECT_EQ(widget.stepCountForMovement({ 0.0 }, { 3.0 }), 2.0);
  EXPECT_EQ(widget.stepCountForMovement({ 0.05, 0.3 }, { 1.0, 0.5 }), 3.0);

  // Twenty degrees are ten steps at F = 1; the factors show in the rounding up of 10 / F.
  const struct
  {
    QMap<QString, QString> info;
    double steps;
  } cases[] = {
    { {}, 10 },
    { { { "患者年龄", "30" } }, 10 },
    { { { "患者年龄", "31" } }, 11 },
    { { { "患者年龄", "35" } }, 11 },
    { { { "患者年龄", "36" } }, 12 },
    { { { "患者年龄", "50" } }, 13 },
    { { { "患者年龄", "51" } }, 14 },
    { { { "患者年龄", "abc" } }, 10 },
    { { { "牙龈状况等级", "0" } }, 14 },
    { { { "牙龈状况等级", "1" } }, 13 },
    { { { "牙龈状况等级", "3" } }, 12 },
    { { { "牙龈状况等级", "4" } }, 11 },
    { { { "牙龈状况等级", "5" } }, 10 },
    { { { "牙龈状况等级", "x" } }, 14 },
    { { { "调整正畸量", "增加" } }, 9 },
    { { { "调整正畸量", "减少" } }, 13 },
    { { { "调整正畸量", "保持" } }, 10 },
    { { { "调整正畸量", "更多" } }, 10 },
    { { { "牙龈状况等级", "4" }, { "患者年龄", "40" }, { "调整正畸量", "增加" } }, 11 },
  };
  for (const auto& c : cases) {
    widget.setCaseInfo(&c.info);
    EXPECT_EQ(widget.stepCountForMovement({ 0.0 }, { 20.0 }), c.steps)
      << c.info.keys().join(",").toStdString() << " " << c.info.values().join(",").toStdString();
  }
  const QMap<QString, QString> more{ { "调整正畸量", "增加" } };
  widget.setCaseInfo(&more);
  EXPECT_EQ(widget.stepCountForMovement({ 0.266 }, {}), 2.0);
}

// A stored stage with a pose no jaw can hold (a file anyone may have written) loses that pose on
// loading, so it is neither measured into the step counts nor written back by the next save;
// a movement that is not a number counts as none.
TEST(StageManageWidget, damagedStoredPosesAreRefusedOnLoadAndStepCountsStayFinite)
{
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    const char* tooth;
    int index;
    double value;
    bool kept;
  } cases[] = {
    { "teeth_UR1", 0, 1.0, true },
    { "teeth_UR2", 12, 999.0, true },
    { "teeth_UR3", 13, std::numeric_limits<double>::quiet_NaN(), false },
    { "teeth_UR4", 0, inf, false },
    { "teeth_UR5", 14, -inf, false },
    { "teeth_UR6", 12, 1e300, false },
    { "teeth_UR7", 14, -2e4, false },
    { "teeth_UL2", 12, 9999.0, false },
    { "teeth_UL3", 0, 1000.0, false },
    { "teeth_UL4", 1, 0.2, false },
    { "teeth_UL5", 10, -1.0, false },
    { "teeth_UL6", 3, 0.5, false },
  };
  StageMatrixMap first = oneTooth(0.0);
  const QVector<double> identity = first.take(QStringLiteral("teeth_UR1"));
  QStringList kept;
  for (const auto& c : cases) {
    QVector<double> pose = identity;
    pose[c.index] = c.value;
    first.insert(QString::fromLatin1(c.tooth), pose);
    if (c.kept)
      kept << QString::fromLatin1(c.tooth);
  }
  first.insert(QStringLiteral("teeth_UL1"), QVector<double>(15, 0.0));
  StageMatrices matrices{ { "1-P1", first }, { "2-P2", oneTooth(1.0) }, { "3-P3", {} } };
  StageAttachments attachments{ { "1-P1", {} }, { "2-P2", {} }, { "3-P3", {} } };
  QWidget view;
  StageManageWidget widget(&matrices, &attachments, nullptr, &view);
  widget.loadStages();
  EXPECT_EQ(matrices.value("1-P1").keys(), kept);
  EXPECT_EQ(matrices.value("2-P2"), oneTooth(1.0));

  for (double movement : { inf, std::numeric_limits<double>::quiet_NaN() }) {
    EXPECT_EQ(widget.stepCountForMovement({ movement, 0.133 }, { movement }), 1.0) << movement;
    EXPECT_EQ(widget.stepCountForMovement({ movement }, {}), 0.0) << movement;
  }
}
