// What the edited last stage may do to the attachments of the stages before it: nothing. Each
// attachment operation on the last tab of the three-stage fixture, saved and opened again,
// leaves the earlier stages showing and printing what they did; undo and redo put the teeth's
// attachments back exactly.
#include "../design/designPrompts.h"
#include "../output/printFixture.h"

#include "design/WorkingStage.h"
#include "stages/StageManageWidget.h"
#include "stages/StagePrompts.h"
#include "stages/applyStage.h"
#include "stages/stageKey.h"

#include "app/CaseFile.h"
#include "app/OpenCase.h"
#include "design/AttachEditCommand.h"
#include "design/AttachmentSetCommand.h"
#include "design/AttachmentWidget.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/readCaseScene.h"
#include "output/print/PrintExport.h"
#include "output/print/printModels.h"
#include "output/print/printSteps.h"
#include "scene/QtOSGScene.h"
#include "tools/sampleCase/writeIveBytes.h"

// After the mesh library's headers, whose names the kernel's would shadow.
#include "output/print/SurfaceText.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

QString fixture()
{
  return qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex");
}
const QVector<double> stepCounts = { 4, 4, 2 };
constexpr int printCount = 10;

class NoPrompts : public StagePrompts
{
public:
  bool question(QWidget*, const QString&, const QString&) override { return false; }
  void warning(QWidget*, const QString&, const QString&) override {}
  bool textInput(QWidget*, const QString&, const QString&, QString&) override { return false; }
};

osg::MatrixTransform* toothNamed(const OSGDesignModel& model, const std::string& name)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth())
    if (tooth->getName() == name)
      return tooth.get();
  return nullptr;
}

OSGAttachmentModel* attachmentNamed(const OSGDesignModel& model, const std::string& tooth,
                                    const std::string& name)
{
  osg::MatrixTransform* node = toothNamed(model, tooth);
  for (unsigned int i = 1; node && i < node->getNumChildren(); ++i)
    if (node->getChild(i)->getName() == name)
      return dynamic_cast<OSGAttachmentModel*>(node->getChild(i));
  return nullptr;
}

// The vertices of every mesh below `node`, as bytes.
QByteArray vertexBytes(osg::Node& node)
{
  struct Collector : osg::NodeVisitor
  {
    Collector()
      : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
    {}
    void apply(osg::Geode& geode) override
    {
      for (unsigned int i = 0; i < geode.getNumDrawables(); ++i) {
        const osg::Geometry* mesh = geode.getDrawable(i)->asGeometry();
        const osg::Array* vertices = mesh ? mesh->getVertexArray() : nullptr;
        if (vertices)
          bytes.append(static_cast<const char*>(vertices->getDataPointer()),
                       static_cast<int>(vertices->getTotalDataSize()));
      }
    }
    QByteArray bytes;
  } collector;
  node.accept(collector);
  return collector.bytes;
}

// What a stage shows of the attachments: each shown one by name with its matrix and body.
using ShownAttachments = std::map<std::string, std::pair<osg::Matrixd, QByteArray>>;

ShownAttachments shownAttachments(const OSGDesignModel& model)
{
  ShownAttachments shown;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth()) {
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      auto* attachment = dynamic_cast<osg::MatrixTransform*>(tooth->getChild(i));
      if (attachment && attachment->getNodeMask() != 0u && attachment->getNumChildren() > 0)
        shown[attachment->getName()] = { attachment->getMatrix(),
                                         vertexBytes(*attachment->getChild(0)) };
    }
  }
  return shown;
}

// What the earlier stages of a case file show and print: per stage its lists and shown
// attachments, per step of theirs the bytes of both jaws' print files.
struct EarlierStages
{
  std::vector<StageAttachmentMap> lists;
  std::vector<ShownAttachments> shown;
  std::vector<QByteArray> printFiles;
};

EarlierStages earlierStagesOf(const QString& path)
{
  EarlierStages earlier;
  PrintCase staged = loadPrintCase(path, stepCounts);
  if (!staged.model)
    return earlier;
  for (int s = 0; s + 1 < staged.stages.attachments.size(); ++s) {
    earlier.lists.push_back(staged.stages.attachments.at(s));
    stages::applyStage(staged.stages.matrices.at(s), staged.stages.attachments.at(s),
                       staged.model->teeth());
    earlier.shown.push_back(shownAttachments(*staged.model));
  }
  const osg::ref_ptr<SurfaceText> upperLabel = placeLabel(firstTooth(*staged.model, false));
  const osg::ref_ptr<SurfaceText> lowerLabel = placeLabel(firstTooth(*staged.model, true));
  output::mergeAttachments(*staged.model, {});
  QTemporaryDir dir;
  PrintExport exporter(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(),
                       dir.path());
  PrintRange range;
  range.endStep = range.printCount = printCount;
  // The first step that carries each earlier stage's attachments.
  const QVector<int> positions = output::stagePrintPositions(stepCounts, printCount);
  for (int stage = 1; stage < positions.size() - 1; ++stage) {
    earlier.printFiles.push_back(exporter.jawStepBytes(positions.at(stage - 1), true, range));
    earlier.printFiles.push_back(exporter.jawStepBytes(positions.at(stage - 1), false, range));
  }
  return earlier;
}

const EarlierStages& fixtureEarlierStages()
{
  static const EarlierStages earlier = earlierStagesOf(fixture());
  return earlier;
}

// The teeth's attachment children as the stages and the files see them: per tooth each child's
// name, mask, matrix and body node.
using ToothChildren = std::vector<std::tuple<std::string, unsigned int, osg::Matrixd, osg::Node*>>;
std::map<std::string, ToothChildren> attachmentTree(const OSGDesignModel& model)
{
  std::map<std::string, ToothChildren> tree;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth()) {
    ToothChildren& children = tree[tooth->getName()];
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      osg::Node* child = tooth->getChild(i);
      auto* transform = dynamic_cast<osg::MatrixTransform*>(child);
      children.emplace_back(
        child->getName(), child->getNodeMask(), transform ? transform->getMatrix() : osg::Matrixd(),
        transform && transform->getNumChildren() > 0 ? transform->getChild(0) : nullptr);
    }
  }
  return tree;
}

// The fixture opened in a view with its stage tabs on the last stage, undo steps recorded as
// the window records them.
class LastStageEdits : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open()); }

  // Opens the fixture afresh.
  void open()
  {
    m_tabs.reset();
    m_context = std::make_unique<QObject>();
    m_undo.clear();
    const CaseFile::DecodeResult read = CaseFile::readFile(fixture());
    ASSERT_TRUE(read.ok());
    m_record = read.record;
    m_matrices = read.record.stageMatrices;
    m_attachments = read.record.stageAttachments;
    ASSERT_TRUE(m_view.loadCase(design::readCaseScene(read.record.sceneData).get()));
    m_model = m_open.designModel();
    m_model->setPrompts(&m_designPrompts);
    m_tabs = std::make_unique<StageManageWidget>(&m_matrices, &m_attachments, m_model, &m_view);
    m_tabs->setPrompts(&m_prompts);
    m_tabs->loadStages();
    ASSERT_EQ(m_tabs->currentIndex(), 2);
    ASSERT_TRUE(attachmentNamed(*m_model, "teeth_UL3", "teeth_UL3_attach1"));
    ASSERT_TRUE(attachmentNamed(*m_model, "teeth_LL6", "teeth_LL6_attach1"));

    QObject::connect(m_model, &OSGDesignModel::attachmentsChanged, m_context.get(),
                     [this](const QString& text, const AttachmentSnapshot& before) {
                       auto* command = new AttachmentSetCommand(
                         text, before, AttachmentSnapshot(m_model->teeth()), nullptr);
                       m_undo.push(command);
                       command->setSkipFirstRedo(false);
                       QObject::connect(command, &AttachmentSetCommand::restoreAttachments, m_model,
                                        &OSGDesignModel::restoreAttachments);
                     });
    QObject::connect(m_model, &OSGDesignModel::attachEdited, m_context.get(),
                     [this](OSGAttachmentModel* attachment, osg::Matrixd& from,
                            AttachmentModelPar& par) { pushEdit(attachment, from, par); });
  }

  void pushEdit(OSGAttachmentModel* attachment, osg::Matrixd& from, AttachmentModelPar& par)
  {
    auto* command = new AttachEditCommand(attachment, from, par, nullptr);
    m_undo.push(command);
    command->setSkipFirstRedo(false);
  }

  // Saves the case as the window does and gives the file's path.
  QString save()
  {
    CaseFile record = m_record;
    record.sceneData = samplecase::writeIveBytes(*m_model->buildSaveScene());
    WorkingStage& working = m_tabs->workingStage();
    working.commitEmptyStage(m_tabs->lastStageKey(), true);
    record.stageMatrices = m_matrices;
    record.stageAttachments = m_attachments;
    working.commitEmptyStage(m_tabs->lastStageKey(), false);
    const QString path = m_dir.filePath(QStringLiteral("saved.ivex"));
    EXPECT_EQ(CaseFile::writeFile(path, record.encode(CaseFile::Layout::Normal)),
              CaseFile::Error::None);
    return path;
  }

  QtOSGScene m_view;
  OpenCase m_open{ m_view };
  OSGDesignModel* m_model = nullptr;
  testcase::RecordingPrompts m_designPrompts;
  std::unique_ptr<QObject> m_context;
  CaseFile m_record;
  StageMatrices m_matrices;
  StageAttachments m_attachments;
  NoPrompts m_prompts;
  std::unique_ptr<StageManageWidget> m_tabs;
  QUndoStack m_undo;
  QTemporaryDir m_dir;
};

// One operation of the last tab, on the attachments the earlier stages list too: the one of
// UL3 (P1 and P2) and the one of LL6 (P2), whose name the automatic placement used to take again.
struct Operation
{
  const char* name;
  std::function<void(OSGDesignModel&)> run;
};

OSGAttachmentModel& ul3(const OSGDesignModel& model)
{
  return *attachmentNamed(model, "teeth_UL3", "teeth_UL3_attach1");
}

OSGAttachmentModel& ll6(const OSGDesignModel& model)
{
  return *attachmentNamed(model, "teeth_LL6", "teeth_LL6_attach1");
}

const std::vector<Operation>& operations()
{
  static const std::vector<Operation> table = {
    { "delete one", [](OSGDesignModel& m) { m.deleteAttachment(&ul3(m)); } },
    { "delete all", [](OSGDesignModel& m) { m.deleteAllAttachments(); } },
    { "automatic standard", [](OSGDesignModel& m) { m.autoAddAttachments(false); } },
    { "automatic cross", [](OSGDesignModel& m) { m.autoAddAttachments(true); } },
    { "size editor",
      [](OSGDesignModel& m) {
        AttachmentWidget editor(ll6(m).shapeCode());
        editor.setDesignModel(&m);
        editor.setAttachment(&ll6(m));
        AttachmentModelPar par = ll6(m).parameters();
        par.halfLength *= 0.8;
        editor.applyParameters(par);
      } },
    { "drag",
      [](OSGDesignModel& m) {
        OSGAttachmentModel& attachment = ll6(m);
        osg::Matrixd from = attachment.getMatrix();
        attachment.setMatrix(osg::Matrixd::translate(0.0, 0.2, 0.0) * from);
        m.updateAttachment(&attachment, from);
      } },
    { "reset", [](OSGDesignModel& m) { m.resetAttachment(&ul3(m)); } },
  };
  return table;
}

} // namespace

// Each operation changes the last stage only: once saved and opened again, every earlier stage
// lists, shows and prints what it did before.
TEST_F(LastStageEdits, leaveTheEarlierStagesAsTheyWereThroughASave)
{
  const EarlierStages& before = fixtureEarlierStages();
  ASSERT_EQ(before.lists.size(), 2u);
  ASSERT_EQ(before.printFiles.size(), 4u);
  ASSERT_TRUE(before.shown.at(1).count("teeth_UL3_attach1"));
  ASSERT_TRUE(before.shown.at(1).count("teeth_LL6_attach1"));

  const ShownAttachments lastBefore = shownAttachments(*m_model);
  ASSERT_FALSE(lastBefore.empty());
  for (const Operation& operation : operations()) {
    SCOPED_TRACE(operation.name);
    ASSERT_NO_FATAL_FAILURE(open());
    operation.run(*m_model);
    EXPECT_NE(shownAttachments(*m_model), lastBefore) << "the last stage did not change";

    const EarlierStages after = earlierStagesOf(save());
    EXPECT_EQ(after.lists, before.lists);
    EXPECT_EQ(after.shown, before.shown);
    ASSERT_EQ(after.printFiles.size(), before.printFiles.size());
    for (std::size_t i = 0; i < before.printFiles.size(); ++i)
      EXPECT_TRUE(after.printFiles[i] == before.printFiles[i])
        << (i % 2 ? "lower" : "upper") << " file of stage " << i / 2 + 1;
  }
}

// Undo puts the teeth's attachments back exactly, names and bodies included, and redo gives the
// change back exactly; the earlier tabs show their own throughout.
TEST_F(LastStageEdits, undoAndRedoRestoreExactly)
{
  for (const Operation& operation : operations()) {
    SCOPED_TRACE(operation.name);
    ASSERT_NO_FATAL_FAILURE(open());
    const auto original = attachmentTree(*m_model);
    const StageAttachmentMap originalLists = m_tabs->workingStage().workingAttachments;
    operation.run(*m_model);
    const auto changed = attachmentTree(*m_model);
    const StageAttachmentMap changedLists = m_tabs->workingStage().workingAttachments;
    ASSERT_EQ(m_undo.count(), 1);

    m_undo.undo();
    EXPECT_EQ(attachmentTree(*m_model), original);
    EXPECT_EQ(m_tabs->workingStage().workingAttachments, originalLists);
    m_undo.redo();
    EXPECT_EQ(attachmentTree(*m_model), changed);
    EXPECT_EQ(m_tabs->workingStage().workingAttachments, changedLists);
    m_tabs->setCurrentIndex(1);
    for (const QString& name : m_attachments.value("2-P2").value("teeth_UL3")) {
      const OSGAttachmentModel* listed = attachmentNamed(*m_model, "teeth_UL3", name.toStdString());
      ASSERT_TRUE(listed) << name.toStdString();
      EXPECT_EQ(listed->getNodeMask(), 1u);
    }
  }
}

// After the last stage's own attachments replaced and edited what the earlier stages list,
// removing it takes exactly what it alone held: every attachment left is one that P1 or P2
// lists, and every one they list is left.
TEST_F(LastStageEdits, removingTheLastStageTakesOnlyWhatItAloneHeld)
{
  QSet<QString> earlier;
  for (const StageAttachmentMap& stage : m_attachments)
    for (const QStringList& names : stage)
      for (const QString& name : names)
        earlier.insert(name);
  for (const char* edit : { "size editor", "automatic standard" })
    for (const Operation& operation : operations())
      if (QLatin1String(operation.name) == QLatin1String(edit))
        operation.run(*m_model);

  m_tabs->removeLastStage();
  QSet<QString> left;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_model->teeth())
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i)
      left.insert(QString::fromStdString(tooth->getChild(i)->getName()));
  EXPECT_EQ(left, earlier);
}
