/*
 * Drives the main window's update and repair actions against a local web service that the whole
 * suite shares. A stub case scene decides whether there are unsaved changes, and prompts are
 * recorded instead of shown. Each test first picks a service scenario, then builds the window,
 * then starts a check and looks for the update dialogs among the window's children. Checks answer
 * asynchronously, so dialog states are polled, while refusals are read straight after the trigger.
 */
#include "app/MainWindow.h"
#include "online/FixInstallDialog.h"
#include "online/UpdateDialog.h"
#include "online/webService.h"
#include "resources/registerResources.h"

#include "LocalWebService.h"
#include "RecordingPrompts.h"
#include "StubCaseSink.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

namespace {

class MainWindowUpdatesTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }
  void SetUp() override
  {
    resources::registerResources();
    ASSERT_TRUE(s_service->isRunning());
    // Shorter than the 5 s waits below, so a stalled transfer ends within them. The value outlives
    // the fixture, hence the reset in TearDown().
    online::setTransferTimeoutMs(3000);
  }
  void TearDown() override { online::setTransferTimeoutMs(30000); }

  void makeWindow(bool modified)
  {
    m_window = std::make_unique<MainWindow>(UserInfo());
    m_window->setCaseSceneSink(std::make_unique<StubCaseSink>(modified, modified));
    auto prompts = std::make_unique<RecordingPrompts>();
    // Taken before the move: the window gets the ownership, and the tests keep this pointer only
    // to read what was recorded.
    m_prompts = prompts.get();
    m_window->setUserPrompts(std::move(prompts));
    // Copies of this test program run side by side; the instance check would see them.
    UpdateHooks hooks = UpdateHooks::standard();
    hooks.otherInstanceRunning = [] { return false; };
    m_window->setUpdateHooks(hooks);
  }
  void trigger(const char* action)
  {
    m_window->findChild<QAction*>(QLatin1String(action))->trigger();
  }
  // A silent check may have a dialog that is still hidden, so existing as a child is not enough.
  UpdateDialog* visibleUpdateDialog() const
  {
    for (UpdateDialog* dialog : m_window->findChildren<UpdateDialog*>())
      if (dialog->isVisible())
        return dialog;
    return nullptr;
  }

  static std::unique_ptr<LocalWebService> s_service;
  std::unique_ptr<MainWindow> m_window;
  RecordingPrompts* m_prompts = nullptr;
};

std::unique_ptr<LocalWebService> MainWindowUpdatesTest::s_service;

} // namespace

TEST_F(MainWindowUpdatesTest, UnsavedChangesStopTheUpdateAndTheRepair)
{
  s_service->use("newer");
  makeWindow(true);
  trigger("actionCheckUpdate");
  trigger("actionFixInstall");
  // Comparing the whole list also fails on an extra prompt or a changed order.
  EXPECT_EQ(m_prompts->shown, (QStringList{ "警告|文件更改未保存，升级程序将导致数据丢失，请先保存文件",
                                   "警告|文件更改未保存，修复安装将导致数据丢失，请先保存文件" }));
  EXPECT_TRUE(m_window->findChildren<UpdateDialog*>().isEmpty());
  EXPECT_TRUE(m_window->findChildren<FixInstallDialog*>().isEmpty());
}

TEST_F(MainWindowUpdatesTest, TheMenuCheckShowsItsResult)
{
  s_service->use("ok");
  makeWindow(false);
  trigger("actionCheckUpdate");
  EXPECT_TRUE(QTest::qWaitFor(
    [&] { return visibleUpdateDialog() && visibleUpdateDialog()->currentPage() == LatestPage; },
    5000));
}

TEST_F(MainWindowUpdatesTest, TheSilentCheckShowsItselfOnlyForAnUpdate)
{
  s_service->use("ok");
  makeWindow(false);
  m_window->createUpdateChecker();
  EXPECT_TRUE(QTest::qWaitFor(
    [&] {
      // The logged request only proves that the check began; the dialog being gone as well shows
      // that it ended.
      return s_service->requestsTo("files/version.xml").size() >= 1 &&
             m_window->findChildren<UpdateDialog*>().isEmpty();
    },
    5000));
  EXPECT_FALSE(visibleUpdateDialog());

  s_service->use("newer");
  m_window->createUpdateChecker();
  EXPECT_TRUE(QTest::qWaitFor(
    [&] { return visibleUpdateDialog() && visibleUpdateDialog()->currentPage() == NeedUpdatePage; },
    5000));
}
