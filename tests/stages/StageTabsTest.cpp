// The stage tabs over a staged case in a view: switching, adding, naming, removing and editing
// stages, what each does to the teeth, their attachments and the stage maps, and the strip's
// geometry.
#include "stripGeometry.h"

#include "app/OpenCase.h"
#include "design/WorkingStage.h"
#include "stages/StageManageWidget.h"
#include "stages/StagePrompts.h"
#include "stages/StageSwitchProgress.h"
#include "stages/stageAttachments.h"
#include "stages/stageFractions.h"

#include "app/CaseFile.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/readCaseScene.h"
#include "scene/QtOSGScene.h"

#include <osg/Geode>
#include <osg/Material>
#include <osg/Matrixf>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Answers from a script and writes down every box as "title|text". Questions without a
// scripted answer are answered No, names without one are cancelled.
class ScriptedPrompts : public StagePrompts
{
public:
  bool question(QWidget*, const QString& title, const QString& text) override
  {
    shown << title + QLatin1Char('|') + text;
    if (answers.empty())
      return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void warning(QWidget*, const QString& title, const QString& text) override
  {
    shown << title + QLatin1Char('|') + text;
  }
  bool textInput(QWidget*, const QString& title, const QString& label, QString& text) override
  {
    shown << title + QLatin1Char('|') + label + QLatin1Char('|') + text;
    if (names.empty())
      return false;
    const std::optional<QString> name = names.front();
    names.pop_front();
    if (name)
      text = *name;
    return bool(name);
  }

  QStringList shown;
  std::deque<bool> answers;
  // A name to enter, or nothing to cancel the input.
  std::deque<std::optional<QString>> names;
};

const QString keepQuestion = QStringLiteral("提示|是否保留已有附件?");

osg::MatrixTransform* toothNamed(const OSGDesignModel& model, const std::string& name)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth())
    if (tooth->getName() == name)
      return tooth.get();
  return nullptr;
}

osg::Node* childNamed(osg::Group& group, const std::string& name)
{
  for (unsigned int i = 0; i < group.getNumChildren(); ++i)
    if (group.getChild(i)->getName() == name)
      return group.getChild(i);
  return nullptr;
}

QStringList tabTitles(const StageManageWidget& widget)
{
  QStringList titles;
  for (int i = 0; i < widget.count(); ++i)
    titles << widget.tabText(i);
  return titles;
}

StageMatrixMap toothMatrices(const OSGDesignModel& model)
{
  StageMatrixMap matrices;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth()) {
    const double* values = tooth->getMatrix().ptr();
    matrices.insert(QString::fromStdString(tooth->getName()), QVector<double>(values, values + 16));
  }
  return matrices;
}

// Each value as a stored stage reaches the teeth: through single precision.
StageMatrixMap singlePrecision(StageMatrixMap matrices)
{
  for (QVector<double>& values : matrices)
    for (double& value : values)
      value = double(float(value));
  return matrices;
}

// The three-stage fixture (stages P1, P2 and the last, P3) opened in a view with its tabs.
class StageTabs : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("three-stages"))); }

  // Opens the fixture with the stage maps `keep` edits first (a case stored otherwise).
  void open(const QString& variant,
            const std::function<void(StageMatrices&, StageAttachments&)>& keep = {})
  {
    m_tabs.reset();
    const CaseFile::DecodeResult read = CaseFile::readFile(
      qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/%1.ivex").arg(variant));
    ASSERT_TRUE(read.ok());
    m_matrices = read.record.stageMatrices;
    m_attachments = read.record.stageAttachments;
    if (keep)
      keep(m_matrices, m_attachments);
    osg::ref_ptr<osg::Node> root = design::readCaseScene(read.record.sceneData);
    ASSERT_TRUE(m_view.loadCase(root.get()));
    m_model = m_open.designModel();
    m_tabs = std::make_unique<StageManageWidget>(&m_matrices, &m_attachments, m_model, &m_view);
    m_tabs->setPrompts(&m_prompts);
    m_tabs->loadStages();
  }

  unsigned int mask(const std::string& tooth, const std::string& attachment) const
  {
    osg::MatrixTransform* node = toothNamed(*m_model, tooth);
    osg::Node* child = node ? childNamed(*node, attachment) : nullptr;
    return child ? child->getNodeMask() : 99u;
  }

  const StageMatrixMap& working() const { return m_tabs->workingStage().workingMatrices; }
  const StageAttachmentMap& workingLists() const
  {
    return m_tabs->workingStage().workingAttachments;
  }

  QtOSGScene m_view;
  OpenCase m_open{ m_view };
  OSGDesignModel* m_model = nullptr;
  StageMatrices m_matrices;
  StageAttachments m_attachments;
  ScriptedPrompts m_prompts;
  std::unique_ptr<StageManageWidget> m_tabs;
};

} // namespace

// An earlier tab shows its stored stage locked against editing; the last tab gives back the
// edited stage exactly, however often the design's refresh recorded the teeth in between.
// The switch's dialog keeps every click out while it lets events run.
TEST_F(StageTabs, switchingShowsAStoredStageLockedAndGivesTheEditedStageBackExactly)
{
  ASSERT_EQ(tabTitles(*m_tabs), (QStringList{ "P1", "P2", "P3" }));
  osg::MatrixTransform* tooth = toothNamed(*m_model, "teeth_UR1");
  ASSERT_TRUE(tooth);
  tooth->setMatrix(tooth->getMatrix() * osg::Matrixd::translate(1.0 / 3.0, 0.1, -1e-9));
  m_model->updateGeneralCurve(tooth);
  const StageMatrixMap edited = toothMatrices(*m_model);
  ASSERT_EQ(working(), edited);
  const StageAttachmentMap editedLists = workingLists();

  QSignalSpy editing(m_tabs.get(), &StageManageWidget::editEnabled);
  int dialogs = 0;
  const QMetaObject::Connection during =
    QObject::connect(m_model, &OSGDesignModel::updateCosine, [&dialogs] {
      auto* progress = qobject_cast<StageSwitchProgress*>(QApplication::activeModalWidget());
      if (!progress || dialogs++ > 0)
        return;
      EXPECT_EQ(progress->windowModality(), Qt::ApplicationModal);
      QTest::keyClick(progress, Qt::Key_Escape);
      progress->close();
      EXPECT_TRUE(progress->isVisible());
    });

  m_tabs->setCurrentIndex(0);
  EXPECT_EQ(toothMatrices(*m_model), singlePrecision(m_matrices.value("1-P1")));
  EXPECT_EQ(mask("teeth_UR4", "teeth_UR4_attach1"), 1u); // shown in stage 1 only
  EXPECT_EQ(mask("teeth_LL6", "teeth_LL6_attach1"), 0u); // from stage 2 on
  EXPECT_EQ(editing.takeFirst().at(0).toBool(), false);
  EXPECT_TRUE(m_tabs->editButton()->isEnabled());
  EXPECT_EQ(working(), edited);
  EXPECT_EQ(dialogs, 28);

  m_tabs->setCurrentIndex(2);
  QObject::disconnect(during);
  EXPECT_EQ(toothMatrices(*m_model), edited);
  EXPECT_EQ(working(), edited);
  EXPECT_EQ(workingLists(), editedLists);
  EXPECT_EQ(mask("teeth_UR4", "teeth_UR4_attach1"), 0u);
  EXPECT_EQ(mask("teeth_LL6", "teeth_LL6_attach1"), 1u);
  EXPECT_EQ(editing.takeFirst().at(0).toBool(), true);
  EXPECT_FALSE(m_tabs->editButton()->isEnabled());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // A change recorded while an earlier stage is shown never reaches the edited stage.
  m_tabs->setCurrentIndex(1);
  m_model->updateGeneralCurve(tooth);
  m_tabs->setCurrentIndex(2);
  EXPECT_EQ(working(), edited);
}

// A new stage commits the edited one under its key, starts from the pose shown and is the
// stage being edited. Kept attachments become blue copies in the new stage while the earlier
// stage keeps its own; without keeping, the new stage starts bare.
TEST_F(StageTabs, addingAStageCommitsTheLastAndKeepsOrDropsItsAttachments)
{
  const StageMatrixMap last = working();
  const StageAttachmentMap lastLists = workingLists();
  ASSERT_EQ(lastLists.value("teeth_UL3"), QStringList{ "teeth_UL3_attach1" });
  QSignalSpy modified(m_tabs.get(), &StageManageWidget::stepModified);

  m_prompts.names = { std::nullopt };
  m_tabs->addStep();
  EXPECT_EQ(m_tabs->count(), 3);
  EXPECT_EQ(m_prompts.shown, QStringList{ "提示|请输入阶段名称|P4" });

  m_prompts.shown.clear();
  m_prompts.names = { QStringLiteral("P4") };
  m_prompts.answers = { true };
  m_tabs->addStep();
  EXPECT_EQ(m_prompts.shown, (QStringList{ "提示|请输入阶段名称|P4", keepQuestion }));
  EXPECT_EQ(tabTitles(*m_tabs), (QStringList{ "P1", "P2", "P3", "P4" }));
  EXPECT_EQ(m_tabs->currentIndex(), 3);
  EXPECT_TRUE(m_tabs->removeButton()->isEnabled());
  EXPECT_EQ(m_matrices.value("3-P3"), last);
  EXPECT_EQ(m_attachments.value("3-P3"), lastLists);
  EXPECT_EQ(modified.size(), 1);
  EXPECT_EQ(modified.first().at(0).toBool(), true);

  osg::MatrixTransform* ul3 = toothNamed(*m_model, "teeth_UL3");
  const std::string copyName = "teeth_UL3_attach1_unedit_attach1";
  ASSERT_EQ(ul3->getNumChildren(), 3u);
  auto* copy = dynamic_cast<OSGAttachmentModel*>(ul3->getChild(2));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getName(), copyName);
  EXPECT_EQ(copy->getNodeMask(), 1u);
  EXPECT_EQ(mask("teeth_UL3", "teeth_UL3_attach1"), 0u);
  const auto* material = dynamic_cast<const osg::Material*>(
    copy->getChild(0)->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
  ASSERT_TRUE(material);
  EXPECT_EQ(material->getDiffuse(osg::Material::FRONT), osg::Vec4(0.5f, 0.5f, 1.0f, 1.0f));
  EXPECT_EQ(workingLists().value("teeth_UL3"), QStringList{ QString::fromStdString(copyName) });
  EXPECT_EQ(working(), last);

  // The earlier stage shows its own attachments again, the new one its copies.
  m_tabs->setCurrentIndex(2);
  EXPECT_EQ(mask("teeth_UL3", "teeth_UL3_attach1"), 1u);
  EXPECT_EQ(mask("teeth_UL3", copyName), 0u);
  m_tabs->setCurrentIndex(3);
  EXPECT_EQ(mask("teeth_UL3", "teeth_UL3_attach1"), 0u);
  EXPECT_EQ(mask("teeth_UL3", copyName), 1u);

  // Added while stage 1 is shown: the edited stage is stored as it was, the new one starts
  // from stage 1's pose without attachments, and it can be edited.
  m_tabs->setCurrentIndex(0);
  QSignalSpy editing(m_tabs.get(), &StageManageWidget::editEnabled);
  const StageMatrixMap fourth = working();
  m_prompts.names = { QStringLiteral("P5") };
  m_prompts.answers = { false };
  m_tabs->addStep();
  EXPECT_EQ(m_matrices.value("4-P4"), fourth);
  EXPECT_EQ(working(), singlePrecision(m_matrices.value("1-P1")));
  for (const QStringList& list : workingLists())
    EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(editing.last().at(0).toBool(), true);
  EXPECT_FALSE(m_tabs->editButton()->isEnabled());
}

// Empty names and names of any tab, the selected one's included, are refused until a free one
// comes or the input is cancelled. Renaming an earlier stage moves its map entries.
TEST_F(StageTabs, namesMustBeGivenAndFreeAndRenamingMovesTheStoredStage)
{
  QSignalSpy modified(m_tabs.get(), &StageManageWidget::stepModified);
  m_prompts.names = { QString(), QStringLiteral("P3"), QStringLiteral("P1"),
                      QStringLiteral("末期") };
  m_tabs->renameStep();
  EXPECT_EQ(m_prompts.shown,
            (QStringList{ "提示|请输入阶段名称|P3", "警告|请输入阶段名称", "提示|请输入阶段名称|P3",
                          "警告|阶段名称重复，请重新输入", "提示|请输入阶段名称|P3",
                          "警告|阶段名称重复，请重新输入", "提示|请输入阶段名称|P3" }));
  EXPECT_EQ(tabTitles(*m_tabs), (QStringList{ "P1", "P2", "末期" }));
  EXPECT_EQ(m_tabs->tabToolTip(2), Qt::convertFromPlainText(QStringLiteral("末期")));
  EXPECT_EQ(m_tabs->lastStageKey(), "3-末期");
  EXPECT_EQ(m_matrices.keys(), (QStringList{ "1-P1", "2-P2" }));
  ASSERT_EQ(modified.size(), 1);
  EXPECT_EQ(modified.first().at(0).toBool(), false);

  const StageMatrixMap second = m_matrices.value("2-P2");
  const StageAttachmentMap secondLists = m_attachments.value("2-P2");
  m_tabs->setCurrentIndex(1);
  m_prompts.names = { QStringLiteral("a-b") };
  m_tabs->renameStep();
  EXPECT_EQ(m_matrices.keys(), (QStringList{ "1-P1", "2-a-b" }));
  EXPECT_EQ(m_matrices.value("2-a-b"), second);
  EXPECT_EQ(m_attachments.value("2-a-b"), secondLists);

  m_prompts.names = { std::nullopt };
  m_tabs->renameStep();
  EXPECT_EQ(tabTitles(*m_tabs), (QStringList{ "P1", "a-b", "末期" }));
  EXPECT_EQ(modified.size(), 2);
}

// Removing the last stage takes its own attachments off the teeth (not those an earlier stage
// still shows) and makes the stage before it the one edited; editing an earlier stage drops
// every stage after it once both questions are answered Yes.
TEST_F(StageTabs, removingAndEditingDropTheLaterStages)
{
  m_prompts.names = { QStringLiteral("P4") };
  m_prompts.answers = { true };
  m_tabs->addStep();
  ASSERT_EQ(m_tabs->count(), 4);
  const StageMatrixMap third = m_matrices.value("3-P3");
  osg::MatrixTransform* ul3 = toothNamed(*m_model, "teeth_UL3");
  ASSERT_EQ(ul3->getNumChildren(), 3u);

  m_prompts.shown.clear();
  m_tabs->removeStep(); // answered No
  EXPECT_EQ(m_prompts.shown,
            QStringList{ "警告|即将删除最后一个阶段，包括该阶段的附件，是否继续?" });
  EXPECT_EQ(m_tabs->count(), 4);

  QSignalSpy editing(m_tabs.get(), &StageManageWidget::editEnabled);
  QSignalSpy modified(m_tabs.get(), &StageManageWidget::stepModified);
  m_prompts.answers = { true };
  m_tabs->removeStep();
  EXPECT_EQ(tabTitles(*m_tabs), (QStringList{ "P1", "P2", "P3" }));
  EXPECT_EQ(m_tabs->currentIndex(), 2);
  EXPECT_EQ(ul3->getNumChildren(), 2u); // the copy of stage 4 went
  EXPECT_EQ(mask("teeth_UL3", "teeth_UL3_attach1"), 1u);
  EXPECT_EQ(m_matrices.keys(), (QStringList{ "1-P1", "2-P2" }));
  EXPECT_EQ(working(), singlePrecision(third));
  EXPECT_EQ(editing.last().at(0).toBool(), true);
  EXPECT_EQ(modified.last().at(0).toBool(), true);
  // Stage 3's attachments are stage 2's too: removing stage 3 keeps them for stage 2.
  m_prompts.answers = { true };
  m_tabs->removeStep();
  EXPECT_EQ(m_tabs->count(), 2);
  EXPECT_EQ(mask("teeth_LL6", "teeth_LL6_attach1"), 1u);

  m_prompts.names = { QStringLiteral("P3"), QStringLiteral("P4") };
  m_prompts.answers = { false, false };
  m_tabs->addStep();
  m_tabs->addStep();
  ASSERT_EQ(m_tabs->count(), 4);
  m_tabs->setCurrentIndex(1);
  const StageMatrixMap second = m_matrices.value("2-P2");
  const StageAttachmentMap secondLists = m_attachments.value("2-P2");
  m_prompts.shown.clear();
  m_prompts.answers = { false, true, false };
  m_tabs->editStep();
  m_tabs->editStep();
  EXPECT_EQ(m_tabs->count(), 4);
  EXPECT_EQ(m_prompts.shown,
            (QStringList{ "警告|编辑本阶段将导致后续阶段丢失，请慎重操作，是否继续?",
                          "警告|编辑本阶段将导致后续阶段丢失，请慎重操作，是否继续?",
                          "警告|确认继续编辑本阶段?" }));
  m_prompts.answers = { true, true };
  m_tabs->editStep();
  EXPECT_EQ(tabTitles(*m_tabs), (QStringList{ "P1", "P2" }));
  EXPECT_EQ(m_tabs->currentIndex(), 1);
  EXPECT_EQ(m_matrices.keys(), QStringList{ "1-P1" });
  EXPECT_EQ(working(), singlePrecision(second));
  EXPECT_EQ(workingLists(), secondLists);
  EXPECT_EQ(editing.last().at(0).toBool(), true);
  EXPECT_FALSE(m_tabs->editButton()->isEnabled());
  EXPECT_TRUE(m_tabs->removeButton()->isEnabled());
}

// Opening keeps the attachment visibility a case stored with stage lists, the one-stage case
// of a normal save included; only a case stored without lists shows all its attachments.
TEST_F(StageTabs, openingKeepsTheStoredVisibilityUnlessTheCaseHasNoStageLists)
{
  const struct
  {
    const char* layout;
    std::function<void(StageMatrices&, StageAttachments&)> maps;
    unsigned int hiddenInLastStage;
  } cases[] = {
    { "stored stages", {}, 0u },
    { "one stage, saved",
      [](StageMatrices& m, StageAttachments& a) {
        m = { { "1-P1", {} } };
        a = { { "1-P1", {} } };
      },
      0u },
    { "fresh copy",
      [](StageMatrices& m, StageAttachments& a) {
        m.clear();
        a.clear();
      },
      1u },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("three-stages"), c.maps));
    EXPECT_EQ(mask("teeth_UR4", "teeth_UR4_attach1"), c.hiddenInLastStage);
    EXPECT_EQ(mask("teeth_UL3", "teeth_UL3_attach1"), 1u);
    EXPECT_EQ(workingLists().value("teeth_UR4").size(), int(c.hiddenInLastStage));
  }
}

TEST(StageFractions, stagesShareTheTreatmentByTheirStepsOrEvenlyWithoutAny)
{
  const struct
  {
    QVector<double> counts;
    QVector<double> fractions;
  } cases[] = {
    { {}, { 0.0 } },
    { { 0.0 }, { 0.0, 1.0 } },
    { { 4, 4, 2 }, { 0.0, 0.4, 0.8, 1.0 } },
    { { 2, 3, 5 }, { 0.0, 0.2, 0.5, 1.0 } },
    { { 0, 0, 0, 0 }, { 0.0, 0.25, 0.5, 0.75, 1.0 } },
    { { 0, 3 }, { 0.0, 0.0, 1.0 } },
  };
  for (const auto& c : cases)
    EXPECT_EQ(stages::stageFractions(c.counts), c.fractions) << c.counts.size();
}

// A kept copy takes the smallest number free on its tooth, so a deleted copy never hands its
// name to the next stage's copy while a stage still lists the name for another node.
TEST(StageAttachments, keptCopiesAreNamedAfterTheirToothTheAttachmentAndTheSmallestFreeNumber)
{
  const struct
  {
    QStringList children;
    QString attachment;
    QString name;
  } cases[] = {
    { { "teeth_UL3_attach1" }, "teeth_UL3_attach1", "teeth_UL3_attach1_unedit_attach1" },
    { { "teeth_UL3_attach1", "teeth_UL3_attach1_unedit_attach1" },
      "teeth_UL3_attach1_unedit_attach1",
      "teeth_UL3_attach1_unedit_attach2" },
    { { "teeth_UL3_attach1_unedit_attach2", "teeth_UL3_attach2_unedit_attach1" },
      "teeth_UL3_attach1_unedit_attach2",
      "teeth_UL3_attach1_unedit_attach1" },
    { { "x", "y", "z" }, "attach5", "teeth_UL3_attach5_unedit_attach1" },
  };
  for (const auto& c : cases) {
    osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
    tooth->setName("teeth_UL3");
    tooth->addChild(new osg::Geode);
    for (const QString& child : c.children) {
      tooth->addChild(new osg::MatrixTransform);
      tooth->getChild(tooth->getNumChildren() - 1)->setName(child.toStdString());
    }
    EXPECT_EQ(stages::keptAttachmentName(*tooth, c.attachment), c.name)
      << c.attachment.toStdString();
  }
}

// The strip shows every title whole and all four buttons for as many stages as fit in the view.
TEST(StageStrip, titlesAndButtonsLieInsideTheVisibleStrip)
{
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  QWidget view;
  view.resize(desktop.size());
  view.show();
  StageMatrices matrices;
  StageAttachments attachments;
  StageManageWidget strip(&matrices, &attachments, nullptr, &view);
  strip.move(int(desktop.width() * 0.04), view.height() - 40);
  strip.show();
  strip.setTabWidth(strip.tabBar()->width());
  EXPECT_GT(strip.tabWidth(), 0);
  EXPECT_EQ(strip.height(), 40);
  strip.loadStages();
  ScriptedPrompts prompts;
  strip.setPrompts(&prompts);
  const int corner = strip.cornerWidget()->sizeHint().width();
  const int room = view.width() - 2 * strip.x() - corner;
  for (int n = 1; strip.tabWidth() * n <= room; ++n) {
    EXPECT_EQ(strip.count(), n);
    QCoreApplication::processEvents();
    EXPECT_EQ(stagetest::stripFaults(strip), QStringList()) << n << " stages";
    prompts.names = { n % 2 ? QStringLiteral("第%1阶段").arg(n + 1)
                            : QStringLiteral("P%1").arg(n + 1) };
    strip.addStep();
  }
}
