// The stage tabs in the main window over the sample and the eleven-stage fixture: what a user
// does with them, what the window's tools and property table show, and what a save keeps.
#include "SampleWindowTest.h"

#include "tests/stages/stripGeometry.h"

#include "app/QtOSGProperty.h"
#include "design/OSGDesignModel.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"
#include "stages/StagePrompts.h"
#include "stages/WorkingStage.h"

#include <osg/MatrixTransform>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidgetItem>
#include <QTest>

#include <deque>

namespace {

// Enters the scripted names and answers every question Yes.
class NamingPrompts : public StagePrompts
{
public:
  bool question(QWidget*, const QString&, const QString&) override { return true; }
  void warning(QWidget*, const QString&, const QString&) override {}
  bool textInput(QWidget*, const QString&, const QString&, QString& text) override
  {
    if (names.empty())
      return false;
    text = names.front();
    names.pop_front();
    return true;
  }
  std::deque<QString> names;
};

StageMatrixMap toothMatrices(const OSGDesignModel& model)
{
  StageMatrixMap matrices;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth()) {
    const double* values = tooth->getMatrix().ptr();
    matrices.insert(QString::fromStdString(tooth->getName()), QVector<double>(values, values + 16));
  }
  return matrices;
}

QStringList tabTitles(const StageManageWidget& tabs)
{
  QStringList titles;
  for (int i = 0; i < tabs.count(); ++i)
    titles << tabs.tabText(i);
  return titles;
}

// The treatment time the window shows: two weeks per step up to the stage shown.
QString shownTime(QtOSGProperty& table)
{
  for (int row = 0; row < table.rowCount(); ++row)
    if (table.item(row, 0) && table.item(row, 0)->text() == QStringLiteral("治疗时间"))
      return table.item(row, 1) ? table.item(row, 1)->text() : QString();
  return {};
}

QString weeks(const QVector<double>& counts)
{
  double steps = 0.0;
  for (double count : counts)
    steps += count;
  return QString::number(2.0 * steps, 'g', 6) + QStringLiteral("周");
}

using StagesWindowGlTest = SampleWindowTest;

} // namespace

// The sample as a user stages it: two stages added with teeth moved in between, stage 1
// looked at with editing locked, the edited stage back exactly, a rename, a save and a reopen
// that give the same tabs and poses; the treatment time follows the stages.
TEST_F(StagesWindowGlTest, stagesAddedSwitchedRenamedAndSavedComeBackTheSame)
{
  ASSERT_TRUE(open(samplePath()));
  auto* tabs = window->findChild<StageManageWidget*>();
  ASSERT_TRUE(tabs);
  NamingPrompts naming;
  tabs->setPrompts(&naming);
  OSGDesignModel* model = designModel();
  auto* table = window->findChild<QtOSGProperty*>();
  auto* tools = window->findChild<QStackedWidget*>(QStringLiteral("centerTool"));
  ASSERT_TRUE(table && tools);

  const auto moveTooth = [model](std::size_t index, double x) {
    osg::MatrixTransform* tooth = model->teeth().at(index).get();
    tooth->setMatrix(tooth->getMatrix() * osg::Matrixd::translate(x, 0.0, 0.0));
    model->updateGeneralCurve(tooth);
  };
  moveTooth(3, 0.3);
  naming.names = { QStringLiteral("P2"), QStringLiteral("P3") };
  tabs->addStep();
  moveTooth(20, -0.4 / 3.0);
  tabs->addStep();
  moveTooth(9, 0.25);
  ASSERT_EQ(tabTitles(*tabs), (QStringList{ "P1", "P2", "P3" }));
  QCoreApplication::processEvents();
  EXPECT_EQ(stagetest::stripFaults(*tabs), QStringList());
  const StageMatrixMap edited = toothMatrices(*model);
  EXPECT_EQ(window->stageMatrices().keys(), (QStringList{ "1-P1", "2-P2" }));

  tabs->setCurrentIndex(0);
  EXPECT_FALSE(tools->isEnabled());
  EXPECT_NE(toothMatrices(*model), edited);
  ASSERT_EQ(tabs->stepCounts(false).size(), 1);
  EXPECT_GE(tabs->stepCounts(false).first(), 3.0);
  EXPECT_EQ(shownTime(*table), weeks(tabs->stepCounts(false)));

  tabs->setCurrentIndex(2);
  EXPECT_TRUE(tools->isEnabled());
  EXPECT_EQ(toothMatrices(*model), edited);
  ASSERT_EQ(tabs->stepCounts(false).size(), 3);
  EXPECT_EQ(shownTime(*table), weeks(tabs->stepCounts(false)));

  tabs->setCurrentIndex(1);
  naming.names = { QStringLiteral("扩弓") };
  tabs->renameStep();
  tabs->setCurrentIndex(2);
  const StageMatrices stored = window->stageMatrices();
  const StageAttachments storedLists = window->stageAttachments();
  EXPECT_EQ(stored.keys(), (QStringList{ "1-P1", "2-扩弓" }));

  const QString copy = m_dir.filePath(QStringLiteral("staged.ivex"));
  ASSERT_TRUE(saveAs(copy)) << window->statusBar()->currentMessage().toStdString();
  ASSERT_TRUE(reopen(copy));
  tabs = window->findChild<StageManageWidget*>();
  EXPECT_EQ(tabTitles(*tabs), (QStringList{ "P1", "扩弓", "P3" }));
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(window->stageMatrices(), stored);
  EXPECT_EQ(window->stageAttachments(), storedLists);
  // The case scene stores poses in single precision.
  StageMatrixMap saved = edited;
  for (QVector<double>& values : saved)
    for (double& value : values)
      value = double(float(value));
  EXPECT_EQ(toothMatrices(*designModel()), saved);
}

// Eleven stages on a desktop-sized window: every title and the four buttons can be seen.
TEST_F(StagesWindowGlTest, elevenStagesShowEveryTitleAndTheButtons)
{
  const QSize desktop = QGuiApplication::primaryScreen()->availableSize();
  window->resize(desktop);
  QTRY_COMPARE(window->size(), desktop);
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/eleven-stages.ivex")));
  auto* tabs = window->findChild<StageManageWidget*>();
  ASSERT_EQ(tabs->count(), 11);
  QCoreApplication::processEvents();
  EXPECT_EQ(stagetest::stripFaults(*tabs), QStringList());
}
