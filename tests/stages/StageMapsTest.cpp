/*
 * Exercises the path of a treatment stage between tooth nodes and the maps a case stores. A stage
 * is a pair of maps keyed by tooth name, one with 16 matrix values, one with the attachments
 * shown; captureStage fills the pair from the nodes and applyStage writes it back. WorkingStage
 * holds the pair being edited apart from the stored stages, which it changes through the pointers
 * it is given, so the tests read its effects in their own local maps. Stage keys carry a number
 * that must be parsed for ordering, because the maps sort by text.
 */
#include "design/StageMaps.h"
#include "design/WorkingStage.h"
#include "design/captureStage.h"
#include "stages/applyStage.h"
#include "stages/stageKey.h"

#include "app/CaseFile.h"
#include "design/OSGDesignModel.h"
#include "design/readCaseScene.h"

#include <osg/Geode>
#include <osg/Matrixf>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

osg::ref_ptr<osg::MatrixTransform> namedTransform(const std::string& name)
{
  osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
  node->setName(name);
  // A new osg::Node has all mask bits set, so without this the comparisons with 1u would fail for
  // attachments that applyStage leaves alone.
  node->setNodeMask(1u); // as the design model shows attachments
  return node;
}

// A tooth with its mesh and two attachments, the second hidden.
osg::ref_ptr<osg::MatrixTransform> toothWithAttachments(const std::string& name)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = namedTransform(name);
  // The mesh must be added first: the tests reach the attachments by index, 1 for the shown one
  // and 2 for the hidden one.
  tooth->addChild(new osg::Geode);
  tooth->addChild(namedTransform(name + "_attach1"));
  osg::ref_ptr<osg::MatrixTransform> hidden = namedTransform(name + "_attach2");
  hidden->setNodeMask(0u);
  tooth->addChild(hidden);
  return tooth;
}

// Copies the matrix in OSG's memory order, where the translation sits at indices 12 to 14.
QVector<double> values(const osg::Matrixd& matrix)
{
  QVector<double> list(16);
  for (int i = 0; i < 16; ++i)
    list[i] = matrix.ptr()[i];
  return list;
}

} // namespace

TEST(StageKey, stagesRunInNumericOrder)
{
  EXPECT_EQ(stages::stageKey(1, "P1"), "1-P1");
  EXPECT_EQ(stages::stageKey(12, "扩弓-1"), "12-扩弓-1");
  // The first dash ends the number, so "2-a-b" splits into 2 and "a-b". Without a leading number
  // the result is -1, yet a prefix before the dash is still dropped: "x-P1" and "P1" both give the
  // name "P1".
  const struct
  {
    const char* key;
    int number;
    const char* name;
  } keyParts[] = {
    { "12-扩弓-1", 12, "扩弓-1" }, { "2-a-b", 2, "a-b" }, { "3-", 3, "" }, { "P1", -1, "P1" },
    { "x-P1", -1, "P1" },
  };
  for (const auto& c : keyParts) {
    const stages::StageKeyParts parts = stages::parseStageKey(QString::fromUtf8(c.key));
    EXPECT_EQ(parts.number, c.number) << c.key;
    EXPECT_EQ(parts.name, QString::fromUtf8(c.name)) << c.key;
  }

  QStringList keys;
  for (int stage = 1; stage <= 11; ++stage)
    keys << stages::stageKey(stage, QStringLiteral("P%1").arg(stage));
  QStringList textOrder = keys;
  std::sort(textOrder.begin(), textOrder.end()); // "10-P10" before "2-P2"
  // Proves that the input really is out of order; otherwise the next check would pass even if
  // stageKeysInOrder did nothing.
  ASSERT_NE(textOrder, keys);
  EXPECT_EQ(stages::stageKeysInOrder(textOrder), keys);

  // The eleven-stage fixture as stored: a QMap walks it in text order, the stages do not.
  const CaseFile::DecodeResult read = CaseFile::readFile(
    qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/eleven-stages.ivex"));
  ASSERT_TRUE(read.ok());
  const QStringList stored = stages::stageKeysInOrder(read.record.stageMatrices.keys());
  ASSERT_EQ(stored.size(), 11);
  // In text order the keys run 1, 10, 11, 2 and so on, which would put "7-P7" at index 8 and
  // "9-P9" last.
  EXPECT_EQ(stored.at(8), "9-P9");
  EXPECT_EQ(stored.at(9), "10-P10");
  EXPECT_EQ(stored.last(), "11-P11");
  EXPECT_EQ(stages::stageKeysInOrder(read.record.stageAttachments.keys()), stored);
}

TEST(StageMaps, captureThenApplyRestoresPosesAndShownAttachments)
{
  const MatrixTransformList teeth = { toothWithAttachments("teeth_UL1"),
                                      toothWithAttachments("teeth_UR1") };
  // One third has no exact binary form and rounds differently as float and as double, so this pose
  // shows whether a step keeps full precision.
  const osg::Matrixd pose = osg::Matrixd::rotate(0.3, osg::Vec3d(0, 1, 0)) *
                            osg::Matrixd::translate(1.0 / 3.0, -2.5, 0.125);
  teeth[0]->setMatrix(pose);

  StageMatrixMap matrices;
  StageAttachmentMap attachments;
  attachments.insert("teeth_LL9", { "kept" }); // entries of other teeth stay
  stages::captureStage(teeth, matrices, attachments);
  EXPECT_EQ(matrices.size(), 2);
  // Exact equality: capturing stores the doubles unrounded. Only applying narrows them.
  EXPECT_EQ(matrices.value("teeth_UL1"), values(pose));
  EXPECT_EQ(attachments.value("teeth_UL1"), QStringList{ "teeth_UL1_attach1" });
  EXPECT_EQ(attachments.value("teeth_LL9"), QStringList{ "kept" });

  // Everything changes; applying the captured stage brings it back (poses in single precision).
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    tooth->setMatrix(osg::Matrixd::translate(9, 9, 9));
    // Both masks are flipped, so applying has to show one attachment and hide the other; doing
    // just one of the two would fail.
    tooth->getChild(1)->setNodeMask(0u);
    tooth->getChild(2)->setNodeMask(1u);
  }
  stages::applyStage(matrices, attachments, teeth);
  EXPECT_EQ(teeth[0]->getMatrix(), osg::Matrixd(osg::Matrixf(pose)));
  // The identity was captured like any other pose, so this tooth is moved back from (9, 9, 9)
  // rather than skipped.
  EXPECT_TRUE(teeth[1]->getMatrix().isIdentity());
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    EXPECT_EQ(tooth->getChild(1)->getNodeMask(), 1u);
    EXPECT_EQ(tooth->getChild(2)->getNodeMask(), 0u);
  }
}

TEST(StageMaps, applyLeavesTeethWithoutAUsableEntryAsTheyAre)
{
  const MatrixTransformList teeth = { toothWithAttachments("teeth_UL1"),
                                      toothWithAttachments("teeth_UL2"),
                                      toothWithAttachments("teeth_UL3") };
  const osg::Matrixd before = osg::Matrixd::translate(1, 2, 3);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth)
    tooth->setMatrix(before);
  QVector<double> nan = values(osg::Matrixd::identity());
  // Index 13 is the y translation. A single NaN is enough for the whole matrix to be refused.
  nan[13] = std::numeric_limits<double>::quiet_NaN();
  // Three ways to have no usable pose: 15 values instead of 16, a NaN among them, and no entry at
  // all for UL3.
  const StageMatrixMap matrices = { { "teeth_UL1", QVector<double>(15, 0.0) },
                                    { "teeth_UL2", nan } };
  // UL1 lists the second of its two attachments; UL2 and UL3 have no list.
  const StageAttachmentMap attachments = { { "teeth_UL1", { "teeth_UL1_attach2" } } };
  stages::applyStage(matrices, attachments, teeth);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth)
    EXPECT_EQ(tooth->getMatrix(), before) << tooth->getName();
  // Poses and lists are handled independently: UL1's matrix is refused, but its list still takes
  // effect.
  EXPECT_EQ(teeth[0]->getChild(1)->getNodeMask(), 0u);
  EXPECT_EQ(teeth[0]->getChild(2)->getNodeMask(), 1u);
  // A missing list differs from an empty one: without a list the tooth keeps the masks it had.
  EXPECT_EQ(teeth[1]->getChild(1)->getNodeMask(), 1u);
  EXPECT_EQ(teeth[1]->getChild(2)->getNodeMask(), 0u);
}

TEST(WorkingStage, commitsTheLastStageForTheDurationOfASaveOrReport)
{
  StageMatrices stageMatrices = { { "1-P1", { { "teeth_UL1", QVector<double>(16, 1.0) } } } };
  StageAttachments stageAttachments = { { "1-P1", { { "teeth_UL1", {} } } } };
  WorkingStage working(&stageMatrices, &stageAttachments, nullptr);
  working.captureCurrentStage(); // without a design model there is nothing to record
  EXPECT_TRUE(working.workingMatrices.isEmpty());
  working.workingMatrices.insert("teeth_UL1", QVector<double>(16, 2.0));
  working.workingAttachments.insert("teeth_UL1", { "teeth_UL1_attach1" });

  // True stores the key with empty maps, although the working copy has entries by now; false takes
  // the key out of both maps again.
  working.commitEmptyStage("2-P2", true);
  EXPECT_EQ(stageMatrices.keys(), (QStringList{ "1-P1", "2-P2" }));
  EXPECT_TRUE(stageMatrices.value("2-P2").isEmpty());
  EXPECT_TRUE(stageAttachments.value("2-P2").isEmpty());
  working.commitEmptyStage("2-P2", false);
  EXPECT_EQ(stageMatrices.keys(), QStringList{ "1-P1" });
  EXPECT_EQ(stageAttachments.keys(), QStringList{ "1-P1" });

  working.commitCurrentStage("2-P2", true);
  EXPECT_EQ(stageMatrices.value("2-P2"), working.workingMatrices);
  EXPECT_EQ(stageAttachments.value("2-P2"), working.workingAttachments);
  working.commitCurrentStage("2-P2", false);
  EXPECT_FALSE(stageMatrices.contains("2-P2"));
  EXPECT_FALSE(stageAttachments.contains("2-P2"));
  // Stage 1 was filled with 1.0 and the working copy with 2.0, so a commit that touched the wrong
  // stage would show here.
  EXPECT_EQ(stageMatrices.value("1-P1").value("teeth_UL1"), QVector<double>(16, 1.0));
}

TEST(WorkingStage, switchesTheDesignBetweenAStoredStageAndTheWorkingStage)
{
  const CaseFile::DecodeResult read = CaseFile::readFile(
    qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex"));
  ASSERT_TRUE(read.ok());
  osg::ref_ptr<osg::Node> scene = design::readCaseScene(read.record.sceneData);
  bool modified = false;
  osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
  ASSERT_TRUE(model->loadDesign(scene, false, nullptr));

  StageMatrices stageMatrices = read.record.stageMatrices;
  StageAttachments stageAttachments = read.record.stageAttachments;
  // A loaded case keeps its last stage only in the working copy.
  ASSERT_EQ(stages::stageKeysInOrder(stageMatrices.keys()),
            (QStringList{ "1-P1", "2-P2", "3-P3" }));
  WorkingStage working(&stageMatrices, &stageAttachments, &model->teeth());
  // Removes the stored last stage, so from here on its poses exist only in the model, and the
  // capture that follows has to read them from there.
  working.commitEmptyStage("3-P3", false);
  working.captureCurrentStage();
  ASSERT_EQ(working.workingMatrices.size(), 28);
  // Snapshots for comparison, taken before another stage is applied and the working maps are
  // captured anew.
  const StageMatrixMap last = working.workingMatrices;
  const StageAttachmentMap lastAttachments = working.workingAttachments;

  // Reads the mask of a tooth's first attachment, child 1 after the mesh. Any quadrant other than
  // "UR" is looked up in the lower right.
  const auto shown = [&model](const char* quadrant, int number) {
    const QuadrantMap& map = QString(quadrant) == "UR" ? model->quadrantUR() : model->quadrantLR();
    return map.at(number)->getChild(1)->getNodeMask();
  };
  EXPECT_EQ(shown("UR", 4), 0u);

  stages::applyStage(stageMatrices.value("1-P1"), stageAttachments.value("1-P1"), model->teeth());
  const StageMatrixMap& first = stageMatrices["1-P1"];
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model->teeth()) {
    // Every tooth of the model needs an entry in stage 1: value() returns an empty vector for an
    // unknown name, and at(i) below requires a valid index.
    const QVector<double> stored = first.value(QString::fromStdString(tooth->getName()));
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(tooth->getMatrix().ptr()[i], double(float(stored.at(i))));
  }
  EXPECT_EQ(shown("UR", 4), 1u); // shown in stage 1 only
  EXPECT_EQ(shown("LR", 5), 1u);

  // Back to the working stage: the design as loaded, and capturing again changes nothing.
  stages::applyStage(working.workingMatrices, working.workingAttachments, model->teeth());
  working.captureCurrentStage();
  // Applying rounds to single precision, so this exact match also requires that the loaded poses
  // pass through float unchanged.
  EXPECT_EQ(working.workingMatrices, last);
  EXPECT_EQ(working.workingAttachments, lastAttachments);
  EXPECT_EQ(shown("UR", 4), 0u);
}

TEST(WorkingStage, aRenamedToothKeepsItsStages)
{
  const QVector<double> pose{ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 3, 3, 1 };
  StageMatrices stageMatrices = { { "1-P1", { { "teeth_UL1", pose } } },
                                  { "2-P2", { { "teeth_UL2", pose } } } };
  StageAttachments stageAttachments = { { "1-P1", { { "teeth_UL1", { "teeth_UL1_attach1" } } } },
                                        { "2-P2", {} } };
  WorkingStage working(&stageMatrices, &stageAttachments, nullptr);
  working.workingMatrices.insert("teeth_UL1", pose);
  working.workingAttachments.insert("teeth_UL1", {});

  // The entry moves to the new key in the working maps and in the stored stage, with its pose and
  // list intact.
  working.renameTooth("teeth_UL1", "teeth_UL1_locked");
  EXPECT_EQ(working.workingMatrices.keys(), QStringList{ "teeth_UL1_locked" });
  EXPECT_EQ(working.workingAttachments.keys(), QStringList{ "teeth_UL1_locked" });
  EXPECT_EQ(stageMatrices["1-P1"].value("teeth_UL1_locked"), pose);
  EXPECT_FALSE(stageMatrices["1-P1"].contains("teeth_UL1"));
  // Attachment nodes keep their names, so the lists do too.
  EXPECT_EQ(stageAttachments["1-P1"].value("teeth_UL1_locked"), QStringList{ "teeth_UL1_attach1" });
  // A stage that lacks the renamed tooth gains no entry for it.
  EXPECT_EQ(stageMatrices["2-P2"].keys(), QStringList{ "teeth_UL2" });

  // Unlocking renames it back; a stage applied afterwards finds the tooth again.
  working.renameTooth("teeth_UL1_locked", "teeth_UL1");
  osg::ref_ptr<osg::MatrixTransform> tooth = toothWithAttachments("teeth_UL1");
  // applyStage finds entries by node name, so the stored keys must match the tooth's current name.
  stages::applyStage(stageMatrices["1-P1"], stageAttachments["1-P1"], { tooth });
  // The pose holds only small whole numbers, which float represents exactly, so no rounding is
  // needed in the expected value.
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(tooth->getMatrix().ptr()[k], pose.at(k));
  EXPECT_EQ(tooth->getChild(2)->getNodeMask(), 0u);
}
