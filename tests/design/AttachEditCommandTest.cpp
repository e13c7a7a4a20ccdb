#include "caseScene.h"

#include "design/AttachEditCommand.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"

#include <osg/MatrixTransform>

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <string>

namespace {

// The first attachment of the staged fixture, rebuilt from its stored name when it loaded.
OSGAttachmentModel* firstAttachment(const OSGDesignModel& model)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth())
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i)
      if (auto* attachment = dynamic_cast<OSGAttachmentModel*>(tooth->getChild(i)))
        return attachment;
  return nullptr;
}

bool sameParameters(const AttachmentModelPar& a, const AttachmentModelPar& b)
{
  return a.halfLength == b.halfLength && a.halfLength2 == b.halfLength2 &&
         a.halfWidth == b.halfWidth && a.depth == b.depth && a.horSplit == b.horSplit &&
         a.verSplit == b.verSplit;
}

} // namespace

TEST(AttachEditCommand, undoAndRedoPutPlaceAndSizeBackAndRebuildTheBody)
{
  const osg::ref_ptr<osg::Group> scene = testcase::caseScene("three-stages");
  const osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(scene.get(), false);
  ASSERT_NE(model, nullptr);
  osg::ref_ptr<OSGAttachmentModel> attachment = firstAttachment(*model);
  ASSERT_NE(attachment, nullptr);

  // The fixture's box stands on a slant of the crown: a body built there needs some depth.
  AttachmentModelPar oldPar = attachment->parameters();
  oldPar.depth = 2.0;
  osg::Matrixd oldMatrix = attachment->getMatrix();
  ASSERT_TRUE(attachment->rebuild(oldPar, oldMatrix, false, false));

  // The edit as the size editor makes it: a thicker body, then the command.
  AttachmentModelPar thicker = oldPar;
  thicker.depth = 2.4;
  ASSERT_TRUE(attachment->rebuild(thicker, oldMatrix, false, false));
  const AttachmentModelPar newPar = attachment->parameters();
  const std::string newBody = attachment->getChild(0)->getName();

  QUndoStack stack;
  auto* command = new AttachEditCommand(attachment.get(), oldMatrix, oldPar, nullptr);
  QSignalSpy dragMats(command, &AttachEditCommand::updateDragMat);
  QSignalSpy refreshes(command, &AttachEditCommand::updateParFromDrag);
  const osg::Node* bodyBeforePush = attachment->getChild(0);
  stack.push(command);
  command->setSkipFirstRedo(false);
  // The push rebuilds nothing and says nothing; the text names the tooth, sides crossed.
  EXPECT_EQ(attachment->getChild(0), bodyBeforePush);
  EXPECT_EQ(dragMats.count() + refreshes.count(), 0);
  ASSERT_EQ(attachment->getName(), "teeth_UL3_attach1");
  EXPECT_EQ(command->text(), QStringLiteral("调整上右3附件"));

  // Removed from its tooth meanwhile, the attachment is still the command's to restore.
  attachment->getParents().front()->removeChild(attachment.get());
  stack.undo();
  EXPECT_TRUE(sameParameters(attachment->parameters(), oldPar));
  EXPECT_EQ(attachment->getMatrix(), oldMatrix);
  EXPECT_NE(attachment->getChild(0)->getName(), newBody);
  EXPECT_EQ(dragMats.count(), 1);
  EXPECT_EQ(refreshes.count(), 1);
  stack.redo();
  EXPECT_TRUE(sameParameters(attachment->parameters(), newPar));
  EXPECT_EQ(attachment->getChild(0)->getName(), newBody);
  EXPECT_EQ(dragMats.count(), 2);
  EXPECT_EQ(refreshes.count(), 2);
}
