/*
 * Checks the main window mostly as construction leaves it: enabled commands, tool buttons and
 * their pages, title, menus and hidden panels. Further tests cover quitting, the user folder
 * fallback and what a destroyed window leaves in the settings and on disk. Widgets and actions are
 * looked up by object name, so renaming one in the window breaks the tests that use it. Settings
 * and folders are prepared before the window is built. The last test reads the bundled
 * translations without a window.
 */
#include "app/MainWindow.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolBar>
#include <QTranslator>

namespace {

// What a fresh window offers without a case: everything else in the menus and in the left,
// right and tooth tool strips is disabled.
const QStringList enabledAtStart = {
  "actionOpen",         "menuRecentOpen",   "actionQuit",     "actionAbout",    "actionQuickHelp",
  "actionHelpDocument", "actionOpenSample", "actionReset",    "actionFeedBack", "actionFixInstall",
  "actionCheckUpdate",  "actionSettings",   "actionDataBase",
};

// Gives null when no tool bar has the name, so callers must pass one that exists or check the
// result.
QToolBar* toolBar(const MainWindow& window, const char* name)
{
  // Two objects are named "leftTool" (the strip and the tooth tool bar): ask for the type.
  return window.findChild<QToolBar*>(QString::fromLatin1(name));
}

class MainWindowTest : public ::testing::Test
{
protected:
  void SetUp() override { resources::registerResources(); }
};

} // namespace

TEST_F(MainWindowTest, StartsWithOnlyTheCommandsThatNeedNoCase)
{
  MainWindow window({});
  QList<QAction*> reachable;
  // Only menus directly under the bar are walked; a submenu counts as one entry of its parent,
  // without its own entries.
  for (QMenu* menu : window.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
    reachable += menu->actions();
  // Duplicates are kept: an enabled action found both in a menu and on a bar would be listed twice
  // and fail the comparison below.
  for (const char* bar : { "topTool", "topTool2", "leftTool" })
    reachable += toolBar(window, bar)->actions();

  QStringList enabled;
  int disabledCount = 0;
  for (QAction* action : reachable) {
    if (action->isSeparator())
      continue;
    EXPECT_FALSE(action->isChecked()) << action->objectName().toStdString();
    if (action->isEnabled())
      enabled << action->objectName();
    else
      ++disabledCount;
  }
  // Both lists are sorted because the walk meets the actions in menu and bar order, not in the
  // order of the constant.
  enabled.sort();
  QStringList expected = enabledAtStart;
  expected.sort();
  EXPECT_EQ(enabled, expected);
  // The comparison above sees enabled actions only; this bound notices when the disabled ones drop
  // out of the menus and bars.
  EXPECT_GT(disabledCount, 30);
}

TEST_F(MainWindowTest, SharedToothToolsAreDisabledOnBothPagesAttachmentToolsStayEnabled)
{
  MainWindow window({});
  QToolBar* general = toolBar(window, "leftTool");
  QToolBar* attachment = toolBar(window, "leftTool2");
  ASSERT_TRUE(general && attachment);
  auto* move = window.findChild<QAction*>(QStringLiteral("actionMove"));
  auto* fillet = window.findChild<QAction*>(QStringLiteral("actionFillet"));
  // Both bars hold the same action but each has its own button, so the state is asked of each
  // button.
  EXPECT_FALSE(general->widgetForAction(move)->isEnabled());
  EXPECT_FALSE(attachment->widgetForAction(move)->isEnabled());
  EXPECT_TRUE(attachment->widgetForAction(fillet)->isEnabled());
  EXPECT_EQ(attachment->widgetForAction(move)->objectName(), QStringLiteral("left-radius"));

  // The tooth tools show on page "general"; the form's strip of the same name is a plain widget.
  EXPECT_EQ(general->parentWidget()->objectName(), QStringLiteral("general"));
  QWidget* strip = nullptr;
  // The name matches both objects; the failed cast picks out the one that is no tool bar.
  for (QWidget* widget : window.findChildren<QWidget*>(QStringLiteral("leftTool"))) {
    if (!qobject_cast<QToolBar*>(widget))
      strip = widget;
  }
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->parentWidget()->objectName(), QStringLiteral("sceneView"));
  EXPECT_EQ(window.findChild<QStackedWidget*>(QStringLiteral("centerTool"))->currentIndex(), 0);
}

TEST_F(MainWindowTest, TitleMenusAndPanelsAfterConstruction)
{
  MainWindow window({});
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvane System 口腔模拟软件 2.8.0"));
  EXPECT_TRUE(window.userInfo().isEmpty());

  auto* file = window.findChild<QMenu*>(QStringLiteral("menuFile"));
  const QList<QAction*> entries = file->actions();
  // Must hold before entries[1] is read.
  ASSERT_EQ(entries.size(), 8);
  EXPECT_EQ(entries[1]->objectName(), QStringLiteral("menuRecentOpen"));
  EXPECT_EQ(entries[1]->text(), QStringLiteral("最近打开"));
  for (const char* menu : { "menuFile", "menuEdit", "menuHelp" }) {
    for (QAction* action : window.findChild<QMenu*>(QString::fromLatin1(menu))->actions())
      EXPECT_FALSE(action->isSeparator()) << menu;
  }
  const QList<QAction*> edit = window.findChild<QMenu*>(QStringLiteral("menuEdit"))->actions();
  ASSERT_EQ(edit.size(), 2);
  EXPECT_EQ(edit[0]->text(), QStringLiteral("撤销"));
  // The standard redo key differs between platforms, so no fixed key is written here.
  EXPECT_EQ(edit[1]->shortcut(), QKeySequence(QKeySequence::Redo));

  // isVisible() would prove nothing, as the window itself is never shown.
  EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("player"))->isHidden());
  EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("vicesplitter"))->isHidden());
}

TEST_F(MainWindowTest, QuitClosesTheWindowWhenNoCaseIsOpen)
{
  MainWindow window({});
  // Otherwise closing the last window could ask the whole test program to quit.
  window.setAttribute(Qt::WA_QuitOnClose, false);
  window.show();
  window.findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
  // There is no wait, so the window must already be closed when trigger() returns.
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, EmptyUserFolderSettingFallsBackToTheProgramFolder)
{
  platform::appSettings()->setValue(QStringLiteral("userDirPath"), QString());
  MainWindow window({});
  EXPECT_EQ(window.userDir(), QCoreApplication::applicationDirPath());
}

TEST_F(MainWindowTest, ClosingStoresTheRecentListAndClearsTheDataFolder)
{
  const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  ASSERT_TRUE(QDir().mkpath(dataFolder + QStringLiteral("/dumps")));
  QFile dump(dataFolder + QStringLiteral("/dumps/old.dmp"));
  ASSERT_TRUE(dump.open(QIODevice::WriteOnly));
  dump.close();
  // Lies in the general data location, outside the program's own folder, to show that the clearing
  // goes no further than that folder.
  const QString neighbour =
    QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/neighbour";
  ASSERT_TRUE(QDir().mkpath(neighbour));

  // With the key removed first, finding it later proves that this window's lifetime stored it.
  platform::appSettings()->remove(QStringLiteral("recentlyOpenedFiles"));
  {
    // The window is never shown or closed; leaving the block destroys it, and that alone must be
    // enough for the checks below.
    MainWindow window({});
  }
  EXPECT_TRUE(platform::appSettings()->contains(QStringLiteral("recentlyOpenedFiles")));
  EXPECT_FALSE(QDir(dataFolder).exists());
  EXPECT_TRUE(QDir(neighbour).exists());
}

TEST(TranslationTest, BundledCataloguesTranslateTheForm)
{
  // This test has no fixture, so it registers the resources itself before loading from them.
  resources::registerResources();
  QTranslator own;
  ASSERT_TRUE(own.load(QStringLiteral(":/sorvane_system_zh.qm")));
  // Asks the catalogue directly without installing it, so translators installed elsewhere cannot
  // affect the answer.
  EXPECT_EQ(own.translate("MainWindow", "Open"), QStringLiteral("打开"));
  // The line break belongs to the source text; a lookup without it would be a different key.
  EXPECT_EQ(own.translate("MainWindow", "ShowStripping\n"), QStringLiteral("邻面去釉"));
  EXPECT_EQ(own.translate("MainWindow", "Help"), QStringLiteral("帮助"));
  EXPECT_TRUE(own.translate("MainWindow", "Ctrl+O").isEmpty()); // shortcuts stay as they are

  QTranslator qt;
  ASSERT_TRUE(qt.load(QStringLiteral(":/qt_zh_CN.qm")));
  EXPECT_FALSE(qt.isEmpty());
}
