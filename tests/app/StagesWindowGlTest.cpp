// The stage tabs in the main window over the sample and the eleven-stage fixture: what a user
// does with them, what the window's tools and property table show, and what a save keeps.
#include "SampleWindowTest.h"

#include "tests/stages/stripGeometry.h"

#include "app/QtOSGProperty.h"
#include "design/AttachmentMenu.h"
#include "design/AttachmentWidget.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/WorkingStage.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"
#include "stages/StagePrompts.h"

#include <osg/MatrixTransform>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidgetItem>
#include <QTest>
#include <QWidgetAction>

#include <deque>
#include <functional>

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

QString shownValue(QtOSGProperty& table, const QString& name)
{
  for (int row = 0; row < table.rowCount(); ++row)
    if (table.item(row, 0) && table.item(row, 0)->text() == name)
      return table.item(row, 1) ? table.item(row, 1)->text() : QString();
  return {};
}

// The treatment time the window shows: two weeks per step up to the stage shown.
QString shownTime(QtOSGProperty& table)
{
  return shownValue(table, QStringLiteral("治疗时间"));
}

// The Bolton ratios and crowding the window shows, in the table's order.
std::string shownFigures(QtOSGProperty& table)
{
  QStringList figures;
  for (const char* name : { "前牙Bolton比", "全牙Bolton比", "上颌拥挤度", "下颌拥挤度" })
    figures << shownValue(table, QString::fromUtf8(name));
  return figures.join(QLatin1Char(' ')).toStdString();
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

// A save stores the figures of the stage being edited wherever the user stands: saved on the
// last tab and on an earlier one that shows other figures, the case opens on its last stage with
// the figures that stage showed. The stage being edited also changes by adding a stage on an
// earlier tab and by removing the last stage, without a tab switch.
TEST_F(StagesWindowGlTest, savedFiguresAreTheLastStagesOnEveryTab)
{
  using Prepare = std::function<void(StageManageWidget&, NamingPrompts&)>;
  const QString threeStages =
    qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex");
  const auto addStageWithMovedTooth = [this](StageManageWidget& tabs, NamingPrompts& naming) {
    naming.names = { QStringLiteral("P2") };
    tabs.addStep();
    OSGDesignModel* model = designModel();
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model->teeth()) {
      if (tooth->getName().find("UL1") == std::string::npos)
        continue;
      tooth->setMatrix(tooth->getMatrix() * osg::Matrixd::translate(1.5, 0.0, 0.0));
      model->updateGeneralCurve(tooth.get());
    }
    // The way back to the edited stage shows its figures.
    tabs.setCurrentIndex(0);
    tabs.setCurrentIndex(tabs.count() - 1);
  };
  const struct
  {
    const char* name;
    QString path;
    Prepare prepare;
  } cases[] = {
    { "sample, a stage added and a tooth moved", samplePath(), addStageWithMovedTooth },
    { "three stages", threeStages, [](StageManageWidget&, NamingPrompts&) {} },
    { "three stages, the last removed", threeStages,
      [](StageManageWidget& tabs, NamingPrompts&) { tabs.removeStep(); } },
    { "three stages, a stage added on the first tab", threeStages,
      [](StageManageWidget& tabs, NamingPrompts& naming) {
        tabs.setCurrentIndex(0);
        naming.names = { QStringLiteral("P4") };
        tabs.addStep();
      } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(reopen(c.path));
    auto* tabs = window->findChild<StageManageWidget*>();
    auto* table = window->findChild<QtOSGProperty*>();
    ASSERT_TRUE(tabs && table);
    NamingPrompts naming;
    tabs->setPrompts(&naming);
    c.prepare(*tabs, naming);
    const int last = tabs->count() - 1;
    ASSERT_EQ(tabs->currentIndex(), last);
    const std::string lastFigures = shownFigures(*table);
    const QString onLast = m_dir.filePath(QStringLiteral("on-last.ivex"));
    ASSERT_TRUE(saveAs(onLast));

    std::string earlierFigures;
    for (int tab = 0; tab < last && earlierFigures.empty(); ++tab) {
      tabs->setCurrentIndex(tab);
      if (shownFigures(*table) != lastFigures)
        earlierFigures = shownFigures(*table);
    }
    ASSERT_FALSE(earlierFigures.empty()) << "no earlier stage shows other figures";
    const QString onEarlier = m_dir.filePath(QStringLiteral("on-earlier.ivex"));
    ASSERT_TRUE(saveAs(onEarlier));
    EXPECT_EQ(shownFigures(*table), earlierFigures);

    for (const QString& saved : { onLast, onEarlier }) {
      SCOPED_TRACE(saved.toStdString());
      ASSERT_TRUE(reopen(saved));
      EXPECT_EQ(window->findChild<StageManageWidget*>()->currentIndex(), last);
      EXPECT_EQ(shownFigures(*table), lastFigures);
    }
  }
}

// The window's size editor edits through the open case's design: an attachment an earlier stage
// lists stays as it was under its name, hidden in the working stage, and the edit goes on as the
// working stage's own copy.
TEST_F(StagesWindowGlTest, theSizeEditorLeavesAnEarlierStagesAttachmentAsItWas)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  osg::MatrixTransform* ll6 = nullptr;
  for (const auto& tooth : designModel()->teeth())
    if (tooth->getName() == "teeth_LL6")
      ll6 = tooth.get();
  ASSERT_NE(ll6, nullptr);
  const auto childNamed = [ll6](const std::string& name) -> OSGAttachmentModel* {
    for (unsigned int i = 1; i < ll6->getNumChildren(); ++i)
      if (ll6->getChild(i)->getName() == name)
        return dynamic_cast<OSGAttachmentModel*>(ll6->getChild(i));
    return nullptr;
  };
  OSGAttachmentModel* edited = childNamed("teeth_LL6_attach1");
  ASSERT_NE(edited, nullptr);
  const AttachmentModelPar before = edited->parameters();

  auto* menu = window->findChild<AttachmentMenu*>();
  ASSERT_NE(menu, nullptr);
  menu->setAttachment(edited);
  ASSERT_EQ(menu->actions().size(), 1);
  auto* panel = qobject_cast<AttachmentWidget*>(
    static_cast<QWidgetAction*>(menu->actions().first())->defaultWidget());
  ASSERT_NE(panel, nullptr);
  AttachmentModelPar smaller = before;
  smaller.halfLength *= 0.8;
  panel->applyParameters(smaller);

  EXPECT_NE(edited->getName(), "teeth_LL6_attach1");
  EXPECT_DOUBLE_EQ(edited->parameters().halfLength, smaller.halfLength);
  OSGAttachmentModel* kept = childNamed("teeth_LL6_attach1");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->getNodeMask(), 0u);
  EXPECT_DOUBLE_EQ(kept->parameters().halfLength, before.halfLength);
}
