#include "caseScene.h"
#include "designPrompts.h"

#include "design/AttachmentSetCommand.h"
#include "design/AttachmentShape.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/WorkingStage.h"
#include "geometry/toothFacePlacement.h"

#include <osg/MatrixTransform>

#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every tooth's attachment children (node and mask), by tooth name.
using Children = std::map<std::string, std::vector<std::pair<osg::Node*, osg::Node::NodeMask>>>;

// The sample in a design model whose working stage records every change, with an undo stack
// that takes the attachment changes as the main window does.
class AttachmentUndo : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_model = testcase::loadedModel(testcase::caseScene("sample"), false);
    ASSERT_NE(m_model, nullptr);
    m_model->setPrompts(&m_prompts);
    m_working = std::make_unique<WorkingStage>(&m_matrices, &m_attachments, &m_model->teeth());
    m_model->setWorkingStage(m_working.get());
    m_working->captureCurrentStage();
    QObject::connect(m_model.get(), &OSGDesignModel::currentStageChanged,
                     [this] { m_working->captureCurrentStage(); });
    QObject::connect(m_model.get(), &OSGDesignModel::attachmentsChanged,
                     [this](const QString& text, const AttachmentSnapshot& before) {
                       auto* command = new AttachmentSetCommand(
                         text, before, AttachmentSnapshot(m_model->teeth()), nullptr);
                       m_stack.push(command);
                       command->setSkipFirstRedo(false);
                       QObject::connect(command, &AttachmentSetCommand::restoreAttachments,
                                        m_model.get(), &OSGDesignModel::restoreAttachments);
                     });
  }

  osg::MatrixTransform* tooth(const char* name) const
  {
    return testcase::toothNamed(*m_model, name);
  }

  Children children() const
  {
    Children found;
    for (const osg::ref_ptr<osg::MatrixTransform>& t : m_model->teeth()) {
      auto& list = found[t->getName()];
      for (unsigned int i = 1; i < t->getNumChildren(); ++i)
        list.emplace_back(t->getChild(i), t->getChild(i)->getNodeMask());
    }
    return found;
  }

  testcase::RecordingPrompts m_prompts;
  osg::ref_ptr<OSGDesignModel> m_model;
  StageMatrices m_matrices;
  StageAttachments m_attachments;
  std::unique_ptr<WorkingStage> m_working;
  QUndoStack m_stack;
};

// Adding by hand or automatically, deleting one and deleting all are one undo step each; undo
// and redo put back exactly the attachments (and masks) from before and after, the working
// stage records each, and a deleted attachment put back is no longer held apart.
TEST_F(AttachmentUndo, eachAddOrDeleteIsOneStepThatUndoAndRedoPutBack)
{
  const struct
  {
    const char* text;
    std::function<void()> change;
  } cases[] = {
    { "添加附件",
      [this] {
        osg::MatrixTransform* ur1 = tooth("teeth_UR1");
        m_model->addAttachment(RectangleShape, ur1, geometry::toothFacePlacement(ur1, true, false));
      } },
    { "删除附件",
      [this] {
        m_model->deleteAttachment(
          dynamic_cast<OSGAttachmentModel*>(tooth("teeth_LL5")->getChild(1)));
      } },
    { "删除所有附件", [this] { m_model->deleteAllAttachments(); } },
    { "自动添加附件", [this] { m_model->autoAddAttachments(true); } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Two attachments to start from, one of another stage (hidden), which must survive as is.
    ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_UR4"), EllipseShape, 0, 4));
    ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_LL5"), RectangleShape, 1, 5));
    tooth("teeth_UR4")->getChild(tooth("teeth_UR4")->getNumChildren() - 1)->setNodeMask(0);
    m_working->captureCurrentStage();
    m_stack.clear();
    const Children before = children();
    const StageAttachmentMap recordedBefore = m_working->workingAttachments;

    c.change();
    ASSERT_EQ(m_stack.count(), 1);
    EXPECT_EQ(m_stack.text(0), QString::fromUtf8(c.text));
    const Children after = children();
    const StageAttachmentMap recordedAfter = m_working->workingAttachments;
    ASSERT_NE(after, before);

    m_stack.undo();
    EXPECT_EQ(children(), before);
    EXPECT_EQ(m_working->workingAttachments, recordedBefore);
    EXPECT_EQ(m_model->deletedAttachments()->getNumChildren(), 0u);
    m_stack.redo();
    EXPECT_EQ(children(), after);
    EXPECT_EQ(m_working->workingAttachments, recordedAfter);
  }
}

TEST_F(AttachmentUndo, nothingChangedIsNoStep)
{
  m_model->deleteAllAttachments();
  m_model->deleteAttachment(nullptr);
  EXPECT_EQ(m_stack.count(), 0);
}

} // namespace
