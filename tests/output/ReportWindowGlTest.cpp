// The case report composed from the staged fixture through the window's command, read back with
// the Poppler utilities, and the open case left exactly as it was.
#include "../app/SampleWindowTest.h"
#include "../dialogs/ModalResponder.h"

#include "design/OSGDesignModel.h"
#include "design/WorkingStage.h"
#include "output/PDFDocDialog.h"
#include "output/PDFDocOptionDialog.h"
#include "output/PDFDocument.h"
#include "output/PDFView.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"

#include <poppler-qt5.h>

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

namespace {

constexpr int reportTimeoutMs = 240000;

struct CaseState
{
  std::map<std::string, osg::Matrixd> matrices;
  std::map<std::string, osg::Node::NodeMask> masks;
  StageMatrixMap workingMatrices;
  StageAttachmentMap workingAttachments;
  StageMatrices stageMatrices;
  StageAttachments stageAttachments;
};

CaseState caseState(const MainWindow& window, OSGDesignModel* model)
{
  CaseState state;
  for (const auto& tooth : model->teeth()) {
    state.matrices[tooth->getName()] = tooth->getMatrix();
    state.masks[tooth->getName()] = tooth->getNodeMask();
    for (unsigned int i = 0; i < tooth->getNumChildren(); ++i)
      state.masks[tooth->getChild(i)->getName()] = tooth->getChild(i)->getNodeMask();
  }
  state.workingMatrices = model->workingStage()->workingMatrices;
  state.workingAttachments = model->workingStage()->workingAttachments;
  state.stageMatrices = window.stageMatrices();
  state.stageAttachments = window.stageAttachments();
  return state;
}

QString runTool(const QString& tool, const QStringList& arguments)
{
  QProcess process;
  process.start(tool, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

int toothPixels(const QImage& picture)
{
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 120 && c.red() - c.green() < 25 && c.green() - c.blue() > 8)
        ++count;
    }
  }
  return count;
}

// Pixels in one of the contact analysis's colour bands: red (unless `withRed` is false: the
// stripping diagram marks in red), yellow, green or the far navy; rows from `bottom` on are left
// out (the page frame's note is red).
int contactColourPixels(const QImage& picture, bool withRed = true, int bottom = -1)
{
  int count = 0;
  const int rows = bottom < 0 ? picture.height() : std::min(bottom, picture.height());
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      const bool red = withRed && c.red() > 180 && c.green() < 60 && c.blue() < 60;
      const bool yellow = c.red() > 180 && c.green() > 180 && c.blue() < 60;
      const bool green = c.green() > 150 && c.red() < 80 && c.blue() < 80;
      // Navy, not the light blue of the diagram's legend and midline.
      const bool navy =
        c.blue() > 90 && c.green() * 100 < c.blue() * 62 && c.red() * 10 < c.blue() * 6;
      if (red || yellow || green || navy)
        ++count;
    }
  }
  return count;
}

osg::MatrixTransform* toothCoded(OSGDesignModel* model, const std::string& code)
{
  for (const auto& tooth : model->teeth()) {
    if (tooth->getName().compare(6, 3, code) == 0)
      return tooth.get();
  }
  return nullptr;
}

class ReportWindowGlTest : public SampleWindowTest
{
protected:
  // Composes the report with the default options, writes its pages to `pdfPath` and closes it,
  // answering 否 to saving it; `beforeClosing` runs once the pages are done. Returns how many
  // save questions were answered, or -1 when no report was written.
  int composeReportInto(const QString& pdfPath, const std::function<void()>& beforeClosing = {})
  {
    bool saved = false;
    ModalResponder<PDFDocOptionDialog> options(
      [](PDFDocOptionDialog* dialog) { dialog->findChild<QPushButton*>("finish")->click(); });
    ModalResponder<PDFDocDialog> report([&](PDFDocDialog* dialog) {
      if (dialog->isComposing() || saved)
        return;
      if (beforeClosing)
        beforeClosing();
      std::unique_ptr<Poppler::PDFConverter> converter(
        dialog->pdfView()->document()->popplerDocument()->pdfConverter());
      converter->setOutputFileName(pdfPath);
      saved = converter->convert();
      dialog->close();
    });
    ModalResponder<QMessageBox> noSave(
      [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    window->findChild<QAction*>(QStringLiteral("actionViewReport"))->trigger();
    return QTest::qWaitFor([&] { return saved; }, reportTimeoutMs) ? noSave.answered() : -1;
  }
};

} // namespace

TEST_F(ReportWindowGlTest, theStagedCaseGivesTheFullReportAndStaysAsItWas)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  OSGDesignModel* model = designModel();
  // The last stage pushes the upper right central incisor into its neighbour, so that gap has
  // to be stripped.
  osg::MatrixTransform* right = toothCoded(model, "UR1");
  osg::MatrixTransform* left = toothCoded(model, "UL1");
  ASSERT_TRUE(right && left);
  osg::Vec3d towards = left->getBound().center() - right->getBound().center();
  towards.normalize();
  right->setMatrix(right->getMatrix() * osg::Matrixd::translate(towards * 1.5));
  window->findChild<StageManageWidget*>()->captureCurrentStage();
  const CaseState before = caseState(*window, model);
  const int teethBefore = toothPixels(capture());
  ASSERT_GT(teethBefore, 1000);

  const QString pdfPath = m_dir.filePath(QStringLiteral("report.pdf"));
  ASSERT_EQ(composeReportInto(pdfPath, [&] { EXPECT_FALSE(scene->continuousUpdate()); }), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return scene->continuousUpdate(); }, 5000));

  // Cover, basic information, pictures, then per stage a model-view and a diagram page.
  EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), { pdfPath })
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+9\\n"))));
  const QString text = runTool(QStringLiteral("pdftotext"),
                               { QStringLiteral("-layout"), pdfPath, QStringLiteral("-") });
  for (const char* expected : { "Sorvane System病例报告",
                                "第1部分 基本信息",
                                "第2部分 X光及面部颌部照片",
                                "第3部分 模型视图（0-",
                                "（第1阶段：P1）",
                                "（第3阶段：",
                                "主视图",
                                "上颌视图",
                                "下颌视图",
                                "第4部分 附件粘结和邻面去釉（0-",
                                "附件粘结一览表",
                                "邻面去釉一览表",
                                "序号",
                                "牙位号",
                                "附件类型",
                                "去除时间",
                                "去釉位置",
                                "去釉量",
                                "第1页/共8页",
                                "第8页/共8页",
                                "患者姓名" })
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("上右1——上左1\\s+\\d\\.\\dmm"))))
    << text.toStdString();
  // Removal times: an attachment kept into the later stages stays to the end like one shown
  // throughout; only the one that stage 2 drops comes off after stage 1.
  const auto rows = [&text](const char* tooth, const char* removal) {
    return text.count(
      QRegularExpression(QStringLiteral("\\d+\\s+%1\\s+\\S+附件\\s+%2")
                           .arg(QString::fromUtf8(tooth), QString::fromUtf8(removal))));
  };
  EXPECT_EQ(rows("下左5", "治疗结束"), 1) << text.toStdString();
  EXPECT_EQ(rows("上左4", "第2阶段"), 1);
  EXPECT_EQ(rows("上右3", "治疗结束"), 3);
  EXPECT_EQ(rows("下右6", "治疗结束"), 2);
  EXPECT_EQ(rows("\\S+", "第\\d阶段"), 1);

  const CaseState after = caseState(*window, model);
  EXPECT_EQ(after.matrices, before.matrices);
  EXPECT_EQ(after.masks, before.masks);
  EXPECT_EQ(after.workingMatrices, before.workingMatrices);
  EXPECT_EQ(after.workingAttachments, before.workingAttachments);
  EXPECT_EQ(after.stageMatrices, before.stageMatrices);
  EXPECT_EQ(after.stageAttachments, before.stageAttachments);
  // The 3D view still draws the case.
  EXPECT_GT(toothPixels(capture()), teethBefore / 2);
}

// A report can be stopped while it is composed, by closing its window, by Escape or by 取消: the
// window goes without asking to save, and the case is as it was.
TEST_F(ReportWindowGlTest, composingStopsWhenTheUserClosesTheWindow)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  OSGDesignModel* model = designModel();
  const CaseState before = caseState(*window, model);
  const struct
  {
    const char* how;
    std::function<void(PDFDocDialog*)> stop;
  } cases[] = {
    { "close", [](PDFDocDialog* dialog) { dialog->close(); } },
    { "Escape", [](PDFDocDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); } },
    { "取消",
      [](PDFDocDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancelReport"), Qt::LeftButton);
      } },
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.how);
    QPointer<PDFDocDialog> shown;
    ModalResponder<PDFDocOptionDialog> options(
      [](PDFDocOptionDialog* dialog) { dialog->findChild<QPushButton*>("finish")->click(); });
    ModalResponder<PDFDocDialog> report([&](PDFDocDialog* dialog) {
      shown = dialog;
      if (dialog->isComposing())
        entry.stop(dialog);
    });
    ModalResponder<QMessageBox> questions(
      [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    window->findChild<QAction*>(QStringLiteral("actionViewReport"))->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown && !shown->isVisible(); }, reportTimeoutMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 5000));
    EXPECT_EQ(questions.answered(), 0);
    EXPECT_TRUE(scene->continuousUpdate());
    const CaseState after = caseState(*window, model);
    EXPECT_EQ(after.matrices, before.matrices);
    EXPECT_EQ(after.masks, before.masks);
    EXPECT_EQ(after.workingMatrices, before.workingMatrices);
    EXPECT_EQ(after.stageMatrices, before.stageMatrices);
    EXPECT_EQ(after.stageAttachments, before.stageAttachments);
  }
}

// The pictures show every stage; the contacts computed on the stage shown belong to none of the
// others, nor, in the report's own colours, to the stage they were computed on.
TEST_F(ReportWindowGlTest, aReportComposedWithContactsOnShowsNoContactColours)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  auto* occlusion = window->findChild<QAction*>(QStringLiteral("actionOcclusion"));
  occlusion->trigger();
  ASSERT_TRUE(occlusion->isChecked());
  ASSERT_TRUE(designModel()->occlusalContactsShown());
  ASSERT_GT(contactColourPixels(capture()), 100);

  const QString pdfPath = m_dir.filePath(QStringLiteral("contacts.pdf"));
  ASSERT_EQ(composeReportInto(pdfPath), 1);

  // The model-view and attachment pages, after the cover, information and photo pages.
  const QString prefix = m_dir.filePath(QStringLiteral("page"));
  runTool(QStringLiteral("pdftoppm"),
          { QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("4"),
            QStringLiteral("-png"), pdfPath, prefix });
  const QStringList pages =
    QDir(m_dir.path()).entryList({ QStringLiteral("page-*.png") }, QDir::Files, QDir::Name);
  ASSERT_EQ(pages.size(), 6);
  for (int i = 0; i < pages.size(); ++i) {
    const QImage picture(m_dir.filePath(pages[i]));
    ASSERT_FALSE(picture.isNull()) << pages[i].toStdString();
    // Above the page frame, which starts 2820 of the 3508 units down the page.
    const int frameTop = picture.height() * 2800 / 3508;
    const bool modelViews = i < 3;
    EXPECT_EQ(contactColourPixels(picture, modelViews, frameTop), 0) << pages[i].toStdString();
  }
  // The analysis stays on the case itself, as the user left it.
  EXPECT_TRUE(designModel()->occlusalContactsShown());
}
