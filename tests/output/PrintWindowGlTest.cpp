// The print panel through the window over the staged fixture: the case shown beside the panel,
// never under it; after the labels turned the view, an export, a cancelled export or a report
// leave the view as the user had it; a cancelled export keeps the labels for the next try; an
// export into the folder of an earlier one replaces that set and leaves the user's files; a
// finished export offers its folder and says so when nothing can open it.
#include "../app/SampleWindowTest.h"
#include "../dialogs/ModalResponder.h"

#include "design/OSGDesignModel.h"
#include "output/PDFDocDialog.h"
#include "output/PDFDocOptionDialog.h"
#include "output/print/FrameSelectWidget.h"
#include "output/print/OutputModelDialog.h"
#include "output/print/PrintModelDialog.h"
#include "output/print/printSteps.h"
#include "scene/DesignModelPort.h"
#include "scene/PickNode.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"

#include <osg/ComputeBoundsVisitor>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <utility>

namespace {

constexpr int printTimeoutMs = 240000;

osg::MatrixTransform* toothOfCode(OSGDesignModel* model, const std::string& code)
{
  for (const auto& tooth : model->teeth()) {
    if (tooth->getName().compare(6, 3, code) == 0)
      return tooth.get();
  }
  return nullptr;
}

// What the user sees: the jaws shown, the camera and the picked tooth.
struct ViewSeen
{
  DisPlayMode jaws;
  osg::Matrixd camera;
  osg::MatrixTransform* picked;
};

ViewSeen viewSeen(QtOSGScene* scene)
{
  const MatrixTransformList& picked = scene->pickNode()->pickedNodes();
  return { scene->designPort()->displayMode(), scene->manipulator()->getMatrix(),
           picked.empty() ? nullptr : picked.front().get() };
}

unsigned int labelsOn(osg::MatrixTransform* tooth)
{
  unsigned int count = 0;
  for (unsigned int i = 0; i < tooth->getNumChildren(); ++i)
    count += tooth->getChild(i)->getName() == tooth->getName() + "_label" ? 1u : 0u;
  return count;
}

bool sameCamera(const osg::Matrixd& a, const osg::Matrixd& b)
{
  for (int i = 0; i < 16; ++i) {
    if (std::abs(a.ptr()[i] - b.ptr()[i]) > 1e-6)
      return false;
  }
  return true;
}

// Where the world point shows in the widget.
QPoint widgetPoint(QtOSGScene* scene, const osg::Vec3d& point)
{
  osg::Camera* camera = scene->viewer()->getCamera();
  const osg::Vec3d window = point * scene->manipulator()->getInverseMatrix() *
                            camera->getProjectionMatrix() *
                            camera->getViewport()->computeWindowMatrix();
  const double ratio = double(camera->getViewport()->height()) / scene->height();
  return QPoint(qRound(window.x() / ratio), scene->height() - qRound(window.y() / ratio));
}

// Whether the shown part of the case lies in the view beside the panel, uncovered.
bool besidePanel(QtOSGScene* scene, const PrintModelDialog* panel)
{
  osg::ComputeBoundsVisitor bounds;
  scene->designPort()->modelNode()->accept(bounds);
  const QRect free(QPoint(panel->geometry().right() + 1, 0), scene->rect().bottomRight());
  for (unsigned int i = 0; i < 8; ++i) {
    if (!free.contains(widgetPoint(scene, bounds.getBoundingBox().corner(i))))
      return false;
  }
  return true;
}

class PrintWindowGlTest : public SampleWindowTest
{
protected:
  // Opens a copy of the staged fixture, so that its "打印" folder lands in the test's folder.
  bool openCopy()
  {
    const QString copy = m_dir.filePath(QStringLiteral("three-stages.ivex"));
    return QFile::copy(qEnvironmentVariable("SORVANE_TEST_DATA") +
                         QStringLiteral("/cases/three-stages.ivex"),
                       copy) &&
           open(copy);
  }

  // Opens the panel and places the upper label on the upper right central incisor by a click,
  // as a user does; the panel is left set to print that jaw alone, at its last step.
  PrintModelDialog* placeUpperLabel()
  {
    window->findChild<QAction*>(QStringLiteral("actionPrint"))->trigger();
    auto* panel = window->findChild<PrintModelDialog*>();
    if (!panel)
      return nullptr;
    EXPECT_TRUE(besidePanel(scene, panel));
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("addupperlabel")),
                      Qt::LeftButton);
    auto* overlay = scene->findChild<FrameSelectWidget*>();
    if (!overlay || designModel()->displayMode() != UpperJawOnly)
      return nullptr;
    capture(); // the front view is drawn once before it is clicked in
    EXPECT_TRUE(besidePanel(scene, panel));
    QTest::mouseClick(overlay, Qt::LeftButton, {},
                      widgetPoint(scene, toothOfCode(designModel(), "UR1")->getBound().center()));
    if (!QTest::qWaitFor([&] { return panel->isEnabled(); }, 10000))
      return nullptr;
    panel->findChild<QRadioButton*>(QStringLiteral("customprint"))->click();
    panel->findChild<QCheckBox*>(QStringLiteral("printlower"))->setChecked(false);
    panel->findChild<QSpinBox*>(QStringLiteral("beginstep"))
      ->setValue(panel->findChild<QSpinBox*>(QStringLiteral("printstep"))->value());
    return panel;
  }
};

} // namespace

TEST_F(PrintWindowGlTest, anExportACancelAndAReportLeaveTheViewAsTheUserHadIt)
{
  // The side bar narrows the view on a small screen, so that a panel at its left meets the
  // teeth.
  window->resize(1366, 700);
  ASSERT_TRUE(openCopy());
  window->findChild<QAction*>(QStringLiteral("actionSideBar"))->trigger();
  OSGDesignModel* model = designModel();
  osg::MatrixTransform* chosen = toothOfCode(model, "LL3");
  ASSERT_TRUE(chosen && toothOfCode(model, "UR1"));
  scene->pickNode()->selectSingle(chosen);
  scene->manipulator()->setView(0);
  scene->manipulator()->setDistance(scene->manipulator()->getDistance() * 1.3);
  const ViewSeen before = viewSeen(scene);
  ASSERT_EQ(before.jaws, BothJaws);

  // Nothing on this desktop opens a folder.
  const auto restorePath = qScopeGuard([path = qgetenv("PATH")] { qputenv("PATH", path); });
  qputenv("PATH", m_dir.path().toUtf8());
  const QString folder = m_dir.filePath(QStringLiteral("打印"));
  QStringList boxes;
  QStringList informed;
  ModalResponder<QMessageBox> answers([&](QMessageBox* box) {
    boxes << box->text();
    informed << box->informativeText();
    const bool yes = box->text() == QStringLiteral("正在输出打印文件，是否取消输出?") ||
                     box->text() == QStringLiteral("文件输出完成，是否前往输出文件夹?") ||
                     box->text().endsWith(QStringLiteral("是否继续?"));
    QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
    (answer ? answer : box->button(QMessageBox::Ok))->click();
  });

  const struct
  {
    const char* how;
    std::function<void()> run;
    QStringList told;
  } cases[] = {
    { "finished export over an earlier one",
      [&] {
        PrintModelDialog* panel = placeUpperLabel();
        ASSERT_TRUE(panel) << prompts->shown.join('\n').toStdString();
        // An earlier, longer export of this case, and a file of the user's.
        const std::vector<std::string>& descriptions = model->getDescriptions();
        const QString prefix = output::printFilePrefix(
          QString::fromStdString(descriptions.at(0)), QString::fromStdString(descriptions.at(1)));
        const int last = panel->findChild<QSpinBox*>(QStringLiteral("printstep"))->value();
        const QString stale = output::printFilePath(folder, prefix, QStringLiteral("U"), last + 1);
        const QString own = QDir(folder).filePath(QStringLiteral("notes.txt"));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& path : { stale, own }) {
          QFile file(path);
          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QPointer<PrintModelDialog> alive = panel;
        panel->findChild<QPushButton*>(QStringLiteral("finish"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, printTimeoutMs));
        // The question named the earlier step the export removed.
        ASSERT_FALSE(informed.isEmpty());
        EXPECT_EQ(informed.first(),
                  QStringLiteral("将删除上次输出的以下文件：\n") + QFileInfo(stale).fileName());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
                  (QStringList{ QFileInfo(output::printFilePath(folder, prefix,
                                                                 QStringLiteral("U"), last))
                                  .fileName(),
                                QStringLiteral("notes.txt") }));
      },
      { QString(folder + QStringLiteral(" 不是空文件夹，继续输出可能导致已有文件丢失，是否继续?")),
        QStringLiteral("文件输出完成，是否前往输出文件夹?"),
        QStringLiteral("无法调用默认文件管理器") } },
    { "cancelled export",
      [&] {
        PrintModelDialog* panel = placeUpperLabel();
        ASSERT_TRUE(panel) << prompts->shown.join('\n').toStdString();
        bool closed = false;
        ModalResponder<OutputModelDialog> cancel([&](OutputModelDialog* progress) {
          if (!std::exchange(closed, true))
            progress->close();
        });
        panel->findChild<QPushButton*>(QStringLiteral("finish"))->click();
        EXPECT_TRUE(closed);
        EXPECT_TRUE(panel->isVisible()); // and ready for another try, with the label placed
        EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("upperlabelinfo"))->text(),
                  QStringLiteral("已添加"));
        EXPECT_EQ(labelsOn(toothOfCode(model, "UR1")), 1u);
        // The case the user had, framed beside the panel again.
        const ViewSeen after = viewSeen(scene);
        EXPECT_EQ(after.jaws, before.jaws);
        EXPECT_EQ(after.picked, before.picked);
        EXPECT_TRUE(besidePanel(scene, panel));
        panel->close();
        EXPECT_EQ(labelsOn(toothOfCode(model, "UR1")), 0u);
      },
      { QString(folder + QStringLiteral(" 不是空文件夹，继续输出可能导致已有文件丢失，是否继续?")),
        QStringLiteral("正在输出打印文件，是否取消输出?"), QStringLiteral("文件输出已取消") } },
    { "report",
      [&] {
        bool done = false;
        ModalResponder<PDFDocOptionDialog> options(
          [](PDFDocOptionDialog* dialog) { dialog->findChild<QPushButton*>("finish")->click(); });
        ModalResponder<PDFDocDialog> report([&](PDFDocDialog* dialog) {
          if (!dialog->isComposing() && !std::exchange(done, true))
            dialog->close();
        });
        window->findChild<QAction*>(QStringLiteral("actionViewReport"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, printTimeoutMs));
      },
      { QStringLiteral("是否保存报告?") } },
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.how);
    boxes.clear();
    informed.clear();
    entry.run();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const ViewSeen after = viewSeen(scene);
    EXPECT_EQ(after.jaws, before.jaws);
    EXPECT_TRUE(sameCamera(after.camera, before.camera));
    EXPECT_EQ(after.picked, before.picked);
    EXPECT_EQ(boxes, entry.told);
  }
}
