#include "caseScene.h"

#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/StageMaps.h"
#include "design/WorkingStage.h"
#include "design/readCaseScene.h"
#include "tools/sampleCase/writeIveBytes.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Matrixf>

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList childNames(const osg::Group& root)
{
  QStringList list;
  for (unsigned int i = 0; i < root.getNumChildren(); ++i)
    list << QString::fromStdString(root.getChild(i)->getName());
  return list;
}

osg::ref_ptr<osg::Group> throughIve(const osg::Node& node)
{
  osg::ref_ptr<osg::Node> read = design::readCaseScene(samplecase::writeIveBytes(node));
  return read ? read->asGroup() : nullptr;
}

osg::MatrixTransform* childTransform(osg::Group& root, const std::string& name)
{
  for (unsigned int i = 0; i < root.getNumChildren(); ++i) {
    if (root.getChild(i)->getName() == name)
      return dynamic_cast<osg::MatrixTransform*>(root.getChild(i));
  }
  return nullptr;
}

// Attachment name to node mask, over every tooth below the root.
std::map<std::string, unsigned int> attachmentMasks(osg::Group& root)
{
  std::map<std::string, unsigned int> masks;
  for (unsigned int i = 0; i < root.getNumChildren(); ++i) {
    osg::Group* tooth = root.getChild(i)->asGroup();
    if (!dynamic_cast<osg::MatrixTransform*>(tooth))
      continue;
    for (unsigned int k = 1; k < tooth->getNumChildren(); ++k)
      masks[tooth->getChild(k)->getName()] = tooth->getChild(k)->getNodeMask();
  }
  return masks;
}

} // namespace

TEST(CaseSceneExport, normalSaveWritesTheWorkingStageAndReloads)
{
  osg::ref_ptr<osg::Group> scene = testcase::caseScene("three-stages");
  ASSERT_NE(scene, nullptr);
  const QStringList storedNames = childNames(*scene);
  const std::map<std::string, unsigned int> storedMasks = attachmentMasks(*scene);
  osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(scene);
  ASSERT_NE(model, nullptr);

  StageMatrices stageMatrices;
  StageAttachments stageAttachments;
  WorkingStage working(&stageMatrices, &stageAttachments, &model->teeth());
  working.captureCurrentStage();
  model->setWorkingStage(&working);
  // A display label on a tooth never reaches the file.
  osg::MatrixTransform* ul3 = model->quadrantUL().at(3);
  osg::ref_ptr<osg::MatrixTransform> label = new osg::MatrixTransform;
  label->setName("teeth_UL3_label");
  ul3->addChild(label);

  osg::ref_ptr<osg::Node> saved = model->buildSaveScene();
  ul3->removeChild(label);
  osg::Group& root = *saved->asGroup();
  // Same layout as the case was stored in: teeth, border sets, gum points, "BACKUP" groups.
  EXPECT_EQ(childNames(root), storedNames);
  EXPECT_EQ(root.getDescriptions(), scene->getDescriptions());
  EXPECT_EQ(attachmentMasks(root), storedMasks);

  osg::MatrixTransform* tooth = childTransform(root, "teeth_UL3");
  ASSERT_NE(tooth, nullptr);
  EXPECT_EQ(tooth->getMatrix(), osg::Matrixd(osg::Matrixf(ul3->getMatrix())));
  EXPECT_EQ(tooth->getChild(0)->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL),
            nullptr);
  ASSERT_EQ(tooth->getNumChildren(), 2u); // the attachment, no label
  // Stored attachments are plain transforms with their body only and no material.
  osg::Group* attachment = tooth->getChild(1)->asGroup();
  EXPECT_EQ(dynamic_cast<OSGAttachmentModel*>(attachment), nullptr);
  ASSERT_EQ(attachment->getNumChildren(), 1u);
  EXPECT_EQ(attachment->getChild(0)->getName(), "TRAPEZIUM_1.60_1.60_0.89_1.00_0.50_0.50_1");
  EXPECT_EQ(attachment->getChild(0)->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL),
            nullptr);
  // The model itself is unchanged.
  EXPECT_NE(dynamic_cast<OSGAttachmentModel*>(ul3->getChild(1)), nullptr);
  EXPECT_NE(ul3->getChild(0)->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL), nullptr);

  // Through the file format and back into a second model: the same design.
  osg::ref_ptr<osg::Group> reread = throughIve(*saved);
  ASSERT_NE(reread, nullptr);
  osg::ref_ptr<OSGDesignModel> reloaded = testcase::loadedModel(reread);
  ASSERT_NE(reloaded, nullptr);
  ASSERT_EQ(reloaded->teeth().size(), model->teeth().size());
  for (std::size_t i = 0; i < model->teeth().size(); ++i) {
    EXPECT_EQ(reloaded->teeth()[i]->getName(), model->teeth()[i]->getName());
    EXPECT_EQ(reloaded->teeth()[i]->getMatrix(), model->teeth()[i]->getMatrix());
  }
  EXPECT_EQ(reloaded->getDescriptions(), model->getDescriptions());
  EXPECT_EQ(reloaded->gumPieceBoundaries().size(), model->gumPieceBoundaries().size());
  EXPECT_EQ(reloaded->upperJaw().surface->getNumChildren(),
            model->upperJaw().surface->getNumChildren());
  EXPECT_EQ(reloaded->backupGumGroups().size(), model->backupGumGroups().size());
  ASSERT_EQ(reloaded->archReferenceValues().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(reloaded->archReferenceValues()[i], model->archReferenceValues()[i], 1e-6);
}

TEST(CaseSceneExport, attachmentsLeftOutOfTheWorkingStageAreStoredHidden)
{
  osg::ref_ptr<osg::Group> scene = testcase::caseScene("three-stages");
  osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(scene);
  ASSERT_NE(model, nullptr);
  StageMatrices stageMatrices;
  StageAttachments stageAttachments;
  WorkingStage working(&stageMatrices, &stageAttachments, &model->teeth());
  working.captureCurrentStage();
  ASSERT_EQ(working.workingAttachments.value("teeth_UL3"), QStringList{ "teeth_UL3_attach1" });
  working.workingAttachments["teeth_UL3"].clear();
  // A tooth moved in the working stage is stored with that pose.
  working.workingMatrices["teeth_UL1"][12] = 7.25;
  // A tooth the working stage lost (or holds badly) keeps the pose it has.
  working.workingMatrices.remove("teeth_LL2");
  working.workingMatrices["teeth_LR3"].resize(15);
  model->setWorkingStage(&working);

  osg::ref_ptr<osg::Group> reread = throughIve(*model->buildSaveScene());
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(attachmentMasks(*reread).at("teeth_UL3_attach1"), 0u);
  EXPECT_EQ(childTransform(*reread, "teeth_UL1")->getMatrix()(3, 0), 7.25);
  EXPECT_EQ(childTransform(*reread, "teeth_LL2")->getMatrix(),
            model->quadrantLL().at(2)->getMatrix());
  EXPECT_EQ(childTransform(*reread, "teeth_LR3")->getMatrix(),
            model->quadrantLR().at(3)->getMatrix());
  EXPECT_FALSE(model->quadrantLR().at(3)->getMatrix().isIdentity());
  // The design shown is untouched.
  EXPECT_EQ(model->quadrantUL().at(3)->getChild(1)->getNodeMask(), 1u);
}

TEST(CaseSceneExport, freshCopyIsTheUntreatedCase)
{
  osg::ref_ptr<osg::Group> sample = testcase::caseScene("sample");
  osg::ref_ptr<osg::Group> scene = testcase::caseScene("three-stages");
  ASSERT_NE(sample, nullptr);
  osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(scene);
  ASSERT_NE(model, nullptr);

  osg::ref_ptr<osg::Node> copy = model->buildResetCopyScene();
  osg::Group& root = *copy->asGroup();
  // The staged case was made from the sample's teeth: its fresh copy is the sample's layout,
  // "BACKUP" gum points and the same points once more as the active ones.
  EXPECT_EQ(childNames(root), childNames(*sample));
  EXPECT_TRUE(attachmentMasks(root).empty());
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model->teeth()) {
    osg::MatrixTransform* stored = childTransform(root, tooth->getName());
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->getMatrix().isIdentity());
    EXPECT_EQ(stored->getNumChildren(), 1u);
  }
  const std::vector<std::string>& info = root.getDescriptions();
  ASSERT_GE(info.size(), 11u);
  EXPECT_EQ(info[7], "0周");
  EXPECT_EQ(info[8], "（未填写）");
  // Bolton ratios of the sample's widths: 35 / 45 and 106 / 111 (the generator's values), the
  // crowding measured the same way, reference overlaps carried.
  EXPECT_EQ(info[3], "77.78%");
  EXPECT_EQ(info[4], "95.50%");
  for (std::size_t i = 3; i < 11; ++i)
    EXPECT_EQ(info[i], sample->getDescription(static_cast<unsigned int>(i))) << "entry " << i;

  // Reopened, the fresh copy shows the untreated gum: every piece rebuilt from the stored points.
  osg::ref_ptr<osg::Group> reread = throughIve(root);
  ASSERT_NE(reread, nullptr);
  osg::ref_ptr<OSGDesignModel> reloaded = testcase::loadedModel(reread);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->upperJaw().surface->getNumChildren(), 56u);
  EXPECT_EQ(reloaded->backupGumGroups().size(), 30u);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : reloaded->teeth())
    EXPECT_TRUE(tooth->getMatrix().isIdentity());
}
