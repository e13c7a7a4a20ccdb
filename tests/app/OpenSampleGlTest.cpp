/*
 * Opens case files in the real main window and checks that a save as followed by a reopen loses
 * nothing. The file is decoded separately with CaseFile, so the window's tabs, stage maps and tree
 * are compared with the stored data and not with themselves. Tooth poses and stage maps are copied
 * before the save and compared again after the reopen. The sample is also rendered, and its tooth
 * and gum colours are counted, to show that the model is really visible. The last stored stage is
 * special throughout: it has a tab, but no entry in the window's maps.
 */
#include "SampleWindowTest.h"

#include "app/CaseFile.h"
#include "app/MainWindow.h"
#include "app/QtOSGProperty.h"
#include "design/OSGDesignModel.h"
#include "scene/QtOSGScene.h"
#include "scene/QtOSGTree.h"
#include "stages/StageManageWidget.h"
#include "stages/stageKey.h"

#include <gtest/gtest.h>

#include <osg/MatrixTransform>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStatusBar>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

using ToothMatrices = std::map<std::string, osg::Matrixd>;

// Keyed by name, so two teeth of one name would collapse into one entry; the sample test's count
// of 28 would notice that. The matrices are copies and stay as they were when the model changes.
ToothMatrices toothMatrices(const OSGDesignModel& model)
{
  ToothMatrices matrices;
  for (const auto& tooth : model.teeth())
    matrices[tooth->getName()] = tooth->getMatrix();
  return matrices;
}

struct PixelShares
{
  int tooth = 0;
  int gum = 0;
  int total = 0;
};

// Teeth are bright ivory (red and green close, blue lower); gums are pink (red well above
// green).
PixelShares countColours(const QImage& picture)
{
  PixelShares shares;
  shares.total = picture.width() * picture.height();
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      const int r = c.red(), g = c.green(), b = c.blue();
      // For example (200, 185, 160) differs by 15 and 25 and counts as tooth; (180, 110, 120)
      // differs by 70 and -10 and counts as gum. A red-green difference from 25 to 35 fits
      // neither, which keeps the two classes apart.
      if (r > 120 && r - g < 25 && g - b > 8)
        ++shares.tooth;
      else if (r > 60 && r - g > 35 && std::abs(g - b) < 40)
        ++shares.gum;
    }
  }
  return shares;
}

void expectSameTeeth(const ToothMatrices& actual, const ToothMatrices& expected)
{
  // With equal sizes, finding each expected name below proves that both maps hold the same names.
  ASSERT_EQ(actual.size(), expected.size());
  for (const auto& [name, matrix] : expected) {
    const auto it = actual.find(name);
    ASSERT_NE(it, actual.end()) << name;
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(it->second.ptr()[i], matrix.ptr()[i], 1e-6) << name << " value " << i;
  }
}

using OpenSampleGlTest = SampleWindowTest;

} // namespace

TEST_F(OpenSampleGlTest, theSampleShowsTeethAndGumsAndSurvivesSaveAsAndReopen)
{
  ASSERT_TRUE(open(samplePath()));
  EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
  EXPECT_EQ(window->currentPath(), samplePath());

  // The tree lists the teeth; the property table shows the case information.
  EXPECT_EQ(window->findChild<QtOSGTree*>()->topLevelItemCount(), 28);
  auto* table = window->findChild<QtOSGProperty*>();
  ASSERT_TRUE(table);
  int filledRows = 0;
  // Cells without an item give null, so the item is tested before its text is read.
  for (int row = 0; row < table->rowCount(); ++row)
    if (!table->isRowHidden(row) && table->item(row, 1) && !table->item(row, 1)->text().isEmpty())
      ++filledRows;
  EXPECT_GE(filledRows, 3);

  // One tab per stored key (the last one the placeholder of the last stage, which leaves the
  // maps), or the one tab of a case without stages.
  const CaseFile::DecodeResult original = CaseFile::readFile(samplePath());
  ASSERT_TRUE(original.ok());
  const QStringList storedKeys = stages::stageKeysInOrder(original.record.stageMatrices.keys());
  StageMatrices expectedMatrices = original.record.stageMatrices;
  // Three stored keys leave two expected entries. An empty list has no last element, hence the
  // guard.
  if (!storedKeys.isEmpty())
    expectedMatrices.remove(storedKeys.last());
  auto* stagesWidget = window->findChild<StageManageWidget*>();
  ASSERT_TRUE(stagesWidget);
  EXPECT_EQ(stagesWidget->parentWidget(), scene);
  // No stored keys still give one tab; three keys give three.
  EXPECT_EQ(stagesWidget->count(), std::max(1, int(storedKeys.size())));
  EXPECT_EQ(window->stageMatrices(), expectedMatrices);
  EXPECT_EQ(designModel()->workingStage(), &stagesWidget->workingStage());
  const QVector<double> steps = stagesWidget->stepCounts(true);
  EXPECT_EQ(steps.size(), stagesWidget->count());
  const QString lastKey = stagesWidget->lastStageKey();

  // The picture: teeth and gums each cover a fair share of the view.
  const QImage picture = capture();
  ASSERT_FALSE(picture.isNull());
  picture.save(QDir(QStringLiteral(OPEN_SAMPLE_OUTPUT)).filePath("openSampleHome.png"));
  const PixelShares shares = countColours(picture);
  // Each colour must fill more than 5% of the picture, and both together less than 90%, so a view
  // flooded with one colour fails as well as an empty one.
  EXPECT_GT(shares.tooth, shares.total / 20) << shares.tooth;
  EXPECT_GT(shares.gum, shares.total / 20) << shares.gum;
  EXPECT_LT(shares.tooth + shares.gum, shares.total * 9 / 10);

  const ToothMatrices teeth = toothMatrices(*designModel());
  ASSERT_EQ(teeth.size(), 28u);
  // Copies from before the save; the comparisons after the reopen need values that do not come
  // from the reopened case.
  const StageMatrices matrices = window->stageMatrices();
  const StageAttachments attachments = window->stageAttachments();
  const int tabCount = stagesWidget->count();

  // Save as: the record of the opened case, the last stage named by its placeholder again.
  const QString copy = m_dir.filePath(QStringLiteral("copy.ivex"));
  ASSERT_TRUE(saveAs(copy)) << window->statusBar()->currentMessage().toStdString();
  EXPECT_EQ(window->stageMatrices(), matrices);
  const CaseFile::DecodeResult saved = CaseFile::readFile(copy);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.record.caseInfo, original.record.caseInfo);
  EXPECT_EQ(saved.record.caseImages.keys(), original.record.caseImages.keys());
  for (const QString& key : original.record.caseImages.keys())
    EXPECT_EQ(saved.record.caseImages.value(key), original.record.caseImages.value(key))
      << key.toStdString();
  // The stored stages and the last stage's name with two empty maps.
  StageMatrices savedMatrices = matrices;
  savedMatrices.insert(lastKey, {});
  StageAttachments savedAttachments = attachments;
  savedAttachments.insert(lastKey, {});
  EXPECT_EQ(saved.record.stageMatrices, savedMatrices);
  EXPECT_EQ(saved.record.stageAttachments, savedAttachments);

  // Reopened: the same stages, tabs and tooth poses, and the same picture.
  ASSERT_TRUE(reopen(copy));
  EXPECT_EQ(window->currentPath(), copy);
  EXPECT_EQ(window->caseInfo(), original.record.caseInfo);
  EXPECT_EQ(window->stageMatrices(), matrices);
  EXPECT_EQ(window->stageAttachments(), attachments);
  // Looked up anew, so the check does not depend on the earlier widget outliving the reopen.
  EXPECT_EQ(window->findChild<StageManageWidget*>()->count(), tabCount);
  expectSameTeeth(toothMatrices(*designModel()), teeth);
  const QImage again = capture();
  ASSERT_FALSE(again.isNull());
  again.save(QDir(QStringLiteral(OPEN_SAMPLE_OUTPUT)).filePath("openSampleReopened.png"));
  const PixelShares sharesAgain = countColours(again);
  // The counts may differ by 1% of all pixels, for example 4800 in a picture of 800 by 600, which
  // leaves room for small rendering differences.
  EXPECT_NEAR(sharesAgain.tooth, shares.tooth, shares.total / 100);
  EXPECT_NEAR(sharesAgain.gum, shares.gum, shares.total / 100);
}

// Cases with stored stages: the tabs follow the stored keys in stage order, and a save as
// followed by a reopen gives back the same file content, tabs, stage maps and tooth poses.
TEST_F(OpenSampleGlTest, storedStagesSurviveSaveAsAndReopen)
{
  for (const char* fixture : { "three-stages.ivex", "eleven-stages.ivex" }) {
    SCOPED_TRACE(fixture);
    const QString path = qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/") +
                         QString::fromLatin1(fixture);
    const CaseFile::DecodeResult original = CaseFile::readFile(path);
    ASSERT_TRUE(original.ok());
    const QStringList keys = stages::stageKeysInOrder(original.record.stageMatrices.keys());
    // The last key leaves the window's maps, so two are needed for at least one stage with an
    // entry to compare.
    ASSERT_GE(keys.size(), 2);
    QStringList titles;
    // The title is what follows the first dash: "2-P2" gives "P2". Without a dash indexOf() gives
    // -1, and the whole key is the title.
    for (const QString& key : keys)
      titles << key.mid(key.indexOf(QLatin1Char('-')) + 1);

    // Both fixtures go through the same window, so the case of the round before is closed first.
    window->closeCase();
    ASSERT_TRUE(open(path));
    auto* tabs = window->findChild<StageManageWidget*>();
    ASSERT_TRUE(tabs);
    QStringList shown;
    for (int i = 0; i < tabs->count(); ++i)
      shown << tabs->tabText(i);
    EXPECT_EQ(shown, titles);
    // A freshly opened case stands on its last stage.
    EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1);
    EXPECT_EQ(tabs->lastStageKey(), keys.last());
    EXPECT_EQ(tabs->stepCounts(true).size(), keys.size());
    const StageMatrices matrices = window->stageMatrices();
    // Keys for three stages leave two entries; the third is known only through its tab and
    // lastStageKey().
    EXPECT_EQ(matrices.keys().size(), keys.size() - 1);
    EXPECT_FALSE(matrices.contains(keys.last()));
    const StageAttachments attachments = window->stageAttachments();
    const ToothMatrices teeth = toothMatrices(*designModel());

    // Named after the fixture, so the second round does not write over the first round's copy.
    const QString copy = m_dir.filePath(QString::fromLatin1(fixture));
    ASSERT_TRUE(saveAs(copy)) << window->statusBar()->currentMessage().toStdString();
    const CaseFile::DecodeResult saved = CaseFile::readFile(copy);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.record.caseInfo, original.record.caseInfo);
    // Unlike the window's maps, the file's maps include the last stage, so they are compared whole
    // with the original.
    EXPECT_EQ(saved.record.stageMatrices, original.record.stageMatrices);
    EXPECT_EQ(saved.record.stageAttachments, original.record.stageAttachments);

    ASSERT_TRUE(reopen(copy));
    EXPECT_EQ(window->stageMatrices(), matrices);
    EXPECT_EQ(window->stageAttachments(), attachments);
    EXPECT_EQ(window->findChild<StageManageWidget*>()->count(), keys.size());
    expectSameTeeth(toothMatrices(*designModel()), teeth);
  }
}
