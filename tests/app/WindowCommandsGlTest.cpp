/*
 * Triggers the main window's own actions on an opened case and reads the outcome from the tree
 * boxes, node masks, window state and saved files. A command that opens a modal box blocks inside
 * trigger(), so a timer started beforehand has to answer from within the box's event loop. The
 * screenshot test instead answers through the fixture's prompts, changing the answer between
 * shots.
 */
#include "SampleWindowTest.h"

#include "design/OSGDesignModel.h"
#include "scene/QtOSGScene.h"
#include "scene/QtOSGTree.h"
#include "stages/OSGAnimationModel.h"

#include <osg/MatrixTransform>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// Commands that end the case or the program, or start it again, are left out of the sweep.
const QStringList leavesTheCase = {
  "actionQuit", "actionClose", "actionReset", "actiontestcrash",
};

// Gives null when the window has no action of that name, so the names have to match the object
// names exactly.
QAction* action(const MainWindow& window, const char* name)
{
  return window.findChild<QAction*>(QString::fromLatin1(name));
}

// Closes every modal box a command runs (its own event loop), as a user dismissing it would.
class ModalDismisser
{
public:
  ModalDismisser()
  {
    // The timer also fires inside the nested event loop of a modal box, which is what lets a
    // blocked trigger() return. Each tick rejects the active box only, so stacked boxes close one
    // after another; a tick without a modal dialog does nothing.
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
    });
    m_timer.start();
  }

private:
  QTimer m_timer;
};

void closeShownDialogs(const MainWindow& window)
{
  // The list is a copy, and dialogs that delete themselves on closing do so later, so closing them
  // while looping is fine.
  for (QDialog* dialog : window.findChildren<QDialog*>()) {
    if (dialog->isVisible())
      dialog->close();
  }
  // Deferred deletions are not reliably carried out by processEvents, so they are sent here
  // explicitly. Without this, closed dialogs would still be found as children of the window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether the event loop still runs queued work promptly.
bool responsive()
{
  // A zero timer fires as soon as the event loop gets to it. If that takes more than 2000 ms the
  // answer is false.
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  return QTest::qWaitFor([&ran] { return ran; }, 2000);
}

QStringList hiddenRows(const QtOSGTree& tree)
{
  QStringList hidden;
  for (int row = 0; row < tree.topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = tree.topLevelItem(row);
    // The tick is held by a check box widget placed in column 1, not by the item's own check
    // state. A row without such a box counts as shown.
    if (auto* box = qobject_cast<QCheckBox*>(tree.itemWidget(item, 1)); box && box->isChecked())
      hidden << item->text(0);
  }
  return hidden;
}

class WindowCommandsGlTest : public SampleWindowTest
{
protected:
  // The sample copied into the test's folder, so a plain save never touches the shipped one.
  bool openCopy()
  {
    // QFile::copy never overwrites and fails if the target exists, so this works once per test
    // folder. The case is opened only if the copy succeeded.
    const QString copy = m_dir.filePath(QStringLiteral("sample.ivex"));
    return QFile::copy(samplePath(), copy) && open(copy);
  }
};

} // namespace

TEST_F(WindowCommandsGlTest, everyEnabledCommandRunsAndTheWindowStaysResponsive)
{
  ASSERT_TRUE(openCopy());
  ModalDismisser dismisser;
  QStringList triggered;
  for (QAction* command : window->findChildren<QAction*>()) {
    const QString name = command->objectName();
    // Enabled is asked when the command's turn comes, so it reflects what earlier commands did.
    // Actions without an object name drop out through the prefix test.
    if (!name.startsWith(QLatin1String("action")) || leavesTheCase.contains(name) ||
        !command->isEnabled())
      continue;
    triggered << name;
    command->trigger();
    // A command that switched a mode on is triggered again to switch it off, so the next one does
    // not run inside that mode.
    if (command->isCheckable() && command->isChecked())
      command->trigger();
    // What a command starts from the event loop (a tip, a dialog shown later) runs first.
    QCoreApplication::processEvents();
    closeShownDialogs(*window);
    ASSERT_TRUE(responsive()) << name.toStdString();
  }
  // Guards against an empty success: if most commands were disabled, the loop would skip them and
  // find nothing wrong.
  EXPECT_GT(triggered.size(), 40) << triggered.join(' ').toStdString();
  EXPECT_TRUE(scene->hasModel("DESIGNMODEL"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(capture().isNull());
  // Dialogs made for one showing are gone once closed.
  QStringList leftDialogs;
  for (const QDialog* dialog : window->findChildren<QDialog*>())
    leftDialogs << QString::fromLatin1(dialog->metaObject()->className());
  EXPECT_TRUE(leftDialogs.isEmpty()) << leftDialogs.join(' ').toStdString();
}

TEST_F(WindowCommandsGlTest, jawCommandsTickTheTreeBoxesOfTheOtherJaw)
{
  ASSERT_TRUE(open(samplePath()));
  auto* tree = window->findChild<QtOSGTree*>();
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->topLevelItemCount(), 28);

  action(*window, "actionLowerModle")->trigger();
  const QStringList lowerHidden = hiddenRows(*tree);
  // The 28 rows are 14 for each jaw. Showing the lower jaw ticks the 14 upper rows, whose texts
  // all start with the character for upper.
  EXPECT_EQ(lowerHidden.size(), 14);
  for (const QString& text : lowerHidden)
    EXPECT_TRUE(text.startsWith(QStringLiteral("上"))) << text.toStdString();

  // Goes straight from one jaw to the other. A count of 14 and not 28 shows that the first jaw's
  // boxes were cleared as the second's were ticked.
  action(*window, "actionUpperModle")->trigger();
  const QStringList upperHidden = hiddenRows(*tree);
  EXPECT_EQ(upperHidden.size(), 14);
  for (const QString& text : upperHidden)
    EXPECT_TRUE(text.startsWith(QStringLiteral("下"))) << text.toStdString();

  action(*window, "actionAllModle")->trigger();
  EXPECT_TRUE(hiddenRows(*tree).isEmpty());
}

// Automatic attachments and the animation show both jaws by themselves: the tree's boxes follow,
// so they never mark a shown jaw hidden.
TEST_F(WindowCommandsGlTest, theTreeFollowsWhenTheViewShowsBothJawsByItself)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  auto* tree = window->findChild<QtOSGTree*>();
  ASSERT_TRUE(tree);
  // Yes to adding the attachments, No to anything after.
  QTimer answering;
  answering.setInterval(20);
  QObject::connect(&answering, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
      return;
    // Only these two questions get a Yes; any other message box is rejected, so the command cannot
    // wait for ever.
    if (box->text().contains(QStringLiteral("附件，是否继续")) ||
        box->text().contains(QStringLiteral("是否自动添加附件")))
      box->button(QMessageBox::Yes)->click();
    else
      box->reject();
  });
  answering.start();

  for (const char* command : { "actionAutoAttachments", "actionCreateAnimation" }) {
    // Hides the upper jaw before each command, so that the empty list afterwards is the command's
    // doing.
    action(*window, "actionLowerModle")->trigger();
    ASSERT_EQ(hiddenRows(*tree).size(), 14) << command;
    QAction* both = action(*window, command);
    ASSERT_TRUE(both->isEnabled()) << command;
    both->trigger();
    EXPECT_TRUE(hiddenRows(*tree).isEmpty()) << command;
    // Checks the scene itself as well, since cleared boxes alone would not prove that the teeth
    // are shown.
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : designModel()->teeth())
      EXPECT_NE(tooth->getNodeMask(), 0u) << command << " " << tooth->getName();
    // Checks the jaws the animation displays, then switches the mode off again.
    if (both->isCheckable() && both->isChecked()) {
      EXPECT_EQ(animationModel()->displayMode(), BothJaws);
      both->trigger();
    }
  }
}

TEST_F(WindowCommandsGlTest, fullScreenHidesTheBarsAndComesBack)
{
  ASSERT_TRUE(open(samplePath()));
  QAction* fullScreen = action(*window, "actionFullScreen");
  fullScreen->trigger();
  EXPECT_TRUE(window->isFullScreen());
  // isHidden asks about the bar's own state, whatever the state of its parent window.
  EXPECT_TRUE(window->menuBar()->isHidden());
  EXPECT_TRUE(window->statusBar()->isHidden());
  fullScreen->trigger();
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_FALSE(window->menuBar()->isHidden());
  EXPECT_FALSE(window->statusBar()->isHidden());
}

TEST_F(WindowCommandsGlTest, screenshotsAreNumberedCaptionedAndCancelCountsNothing)
{
  ASSERT_TRUE(open(samplePath()));
  QStringList suggestions;
  QString answer;
  int frames = 0;
  QObject::connect(scene, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
  // The answer is captured by reference, so each assignment below decides what the next shot gets.
  // The suggested name is recorded on each call, also for shots that are cancelled or fail.
  prompts->fileAnswer = [&](const QString& start) {
    suggestions << QFileInfo(start).fileName();
    // A frame drawn while the save dialog is open.
    const int before = frames;
    scene->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > before; }, 5000));
    return answer;
  };
  QAction* screenshot = action(*window, "actionScreenshot");

  answer = m_dir.filePath(QStringLiteral("first.png"));
  screenshot->trigger();
  // An empty path stands for a cancelled dialog.
  answer.clear();
  screenshot->trigger(); // cancelled
  answer = m_dir.filePath(QStringLiteral("missing/folder/x.png"));
  screenshot->trigger(); // cannot be written
  answer = m_dir.filePath(QStringLiteral("second.png"));
  screenshot->trigger();

  ASSERT_EQ(suggestions.size(), 4);
  const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(suggestions[i].startsWith(QStringLiteral("Sorvane System截图-")));
    // The number moves on only after a successful save. The four suggestions therefore end in 1,
    // 2, 2 and 2: the first shot is saved, the cancelled and the failed one use up no number, and
    // the last still gets 2.
    EXPECT_TRUE(suggestions[i].endsWith(QStringLiteral("-%1-%2.png").arg(date).arg(i == 0 ? 1 : 2)))
      << suggestions[i].toStdString();
  }
  // Just one message for four shots: the failed write is reported, while the cancelled one stays
  // silent.
  EXPECT_EQ(prompts->shown, QStringList{ QStringLiteral("保存失败|无法保存截图文件") });
  EXPECT_EQ(window->statusBar()->currentMessage(),
            QStringLiteral("文件 %1 已保存").arg(m_dir.filePath(QStringLiteral("second.png"))));

  // The picture is the view's, with the red caption lines at the left of a strip below it.
  const QImage first(m_dir.filePath(QStringLiteral("first.png")));
  ASSERT_FALSE(first.isNull());
  // Widget sizes are in logical pixels and the picture is in device pixels; at a ratio of 2 the
  // picture is twice as wide as the widget.
  const QSize view = scene->size() * scene->devicePixelRatioF();
  EXPECT_EQ(first.width(), view.width());
  EXPECT_GT(first.height(), view.height());
  int red = 0;
  // Searches only the strip below the view, in columns 160 to 399, for the exact caption red.
  // Smoothed letter edges have other colours and do not count, so the threshold is kept low.
  for (int y = view.height(); y < first.height(); ++y)
    for (int x = 160; x < 400; ++x)
      if (first.pixelColor(x, y) == QColor(204, 0, 0))
        ++red;
  EXPECT_GT(red, 20);
}
