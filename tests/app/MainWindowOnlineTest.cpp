/*
 * Runs the main window's online commands (login record, account page, feedback form) against a
 * local web service shared by the suite. The fixture gives each window prompts that record what
 * they show and a URL opener that stores the address, so a test reads warnings and opened pages
 * from the fixture's members. The service is shared, so tests that look for a login record compare
 * its request count with one taken beforehand.
 */
#include "app/MainWindow.h"
#include "online/FeedbackDialog.h"
#include "online/LoginDialog.h"
#include "online/machineId.h"
#include "online/webService.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "LocalWebService.h"
#include "RecordingPrompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

class MainWindowOnlineTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }
  void SetUp() override
  {
    resources::registerResources();
    ASSERT_TRUE(s_service->isRunning());
    // Needed before each test, because some tests point the window at another directory or service
    // address and leave it so.
    s_service->use();
    online::setTransferTimeoutMs(3000);
  }
  void TearDown() override { online::setTransferTimeoutMs(30000); }

  std::unique_ptr<MainWindow> makeWindow(const UserInfo& userInfo)
  {
    auto window = std::make_unique<MainWindow>(userInfo);
    auto prompts = std::make_unique<RecordingPrompts>();
    // Taken before the move, which empties the local pointer. It refers to the prompts of the
    // latest window and must not be used once that window is gone.
    m_prompts = prompts.get();
    window->setUserPrompts(std::move(prompts));
    // Returning true reports the page as opened, though no browser starts.
    window->setUrlOpener([this](const QUrl& url) {
      m_opened << url;
      return true;
    });
    return window;
  }
  static void trigger(MainWindow& window, const char* action)
  {
    window.findChild<QAction*>(QLatin1String(action))->trigger();
  }

  static std::unique_ptr<LocalWebService> s_service;
  RecordingPrompts* m_prompts = nullptr;
  QList<QUrl> m_opened;
};

std::unique_ptr<LocalWebService> MainWindowOnlineTest::s_service;

const UserInfo loggedIn = { { "username", "a&b c+d" }, { "password", "" } };

} // namespace

TEST_F(MainWindowOnlineTest, LoginRecordReachesTheServiceWithItsKeysInOrder)
{
  // The second pass has no user: a record is still expected, with an empty username.
  for (const UserInfo& user : { loggedIn, UserInfo() }) {
    // Without this count the second pass would be satisfied by the record of the first, and last()
    // could return that old one.
    const int before = s_service->requestsTo(QStringLiteral("svc/loginrecord.php")).size();
    auto window = makeWindow(user);
    window->reportLogin();
    EXPECT_TRUE(QTest::qWaitFor(
      [&] { return s_service->requestsTo(QStringLiteral("svc/loginrecord.php")).size() > before; },
      5000));
    const QJsonObject record = s_service->requestsTo(QStringLiteral("svc/loginrecord.php")).last();
    EXPECT_EQ(formPairs(record),
              (QList<QPair<QString, QString>>{ { "appversion", "2.8.0" },
                                               { "machineid", online::machineId() },
                                               { "syskernal", QSysInfo::kernelVersion() },
                                               { "sysversion", QSysInfo::prettyProductName() },
                                               { "username", user.value("username") } }));
    EXPECT_TRUE(
      record.value("body").toString().startsWith(QStringLiteral("appversion=2.8.0&machineid=")));
    EXPECT_FALSE(record.value("body").toString().endsWith(QLatin1Char('&')));
    // The prompts go with their window.
    EXPECT_TRUE(m_prompts->shown.isEmpty());
  }
}

TEST_F(MainWindowOnlineTest, NoLoginRecordWithoutAnAddressAndNothingShown)
{
  s_service->use(QStringLiteral("dir-empty"));
  auto window = makeWindow(loggedIn);
  const int before = s_service->requestsTo(QStringLiteral("svc/loginrecord.php")).size();
  window->reportLogin();
  EXPECT_TRUE(s_service->waitForRequest(QStringLiteral("software/serverconfig.php")));
  // A record that must not come can only be ruled out by giving it time to arrive.
  QTest::qWait(300);
  EXPECT_EQ(s_service->requestsTo(QStringLiteral("svc/loginrecord.php")).size(), before);
  EXPECT_TRUE(m_prompts->shown.isEmpty());
}

TEST_F(MainWindowOnlineTest, AccountPageOpensInTheBrowserWithTheNameEncoded)
{
  auto window = makeWindow(loggedIn);
  trigger(*window, "actionDataBase");
  // Stops here if nothing was opened, as first() needs an entry. In the name "a&b c+d" the
  // ampersand becomes %26, the space a plus and the plus %2B.
  ASSERT_EQ(m_opened.size(), 1);
  // The digest of an empty password still has its 32 digits.
  EXPECT_EQ(
    m_opened.first().toString(QUrl::FullyEncoded),
    s_service->base() +
      QStringLiteral("svc/weblogin.php?username=a%26b+c%2Bd&pwd=d41d8cd98f00b204e9800998ecf8427e"));
  EXPECT_TRUE(m_prompts->shown.isEmpty());
}

TEST_F(MainWindowOnlineTest, AccountPageWithoutTheServiceWarns)
{
  // Replaces the address chosen in SetUp, before the window is built.
  platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"),
                                    LocalWebService::closedPortBase());
  auto window = makeWindow(loggedIn);
  trigger(*window, "actionDataBase");
  EXPECT_EQ(m_prompts->shown, QStringList{ QStringLiteral("警告|连接失败，请检查网络") });
  EXPECT_TRUE(m_opened.isEmpty());
}

// Closing the login or choosing 离线模式 in it both end the command after one warning.
TEST_F(MainWindowOnlineTest, AccountPageOfflineAsksForALoginFirst)
{
  for (const bool offline : { false, true }) {
    SCOPED_TRACE(offline ? "offline" : "closed");
    auto window = makeWindow({});
    int loginsShown = 0;
    // The login is modal and holds up trigger() until it ends, so a timer started beforehand has
    // to answer it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* login = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
      // The mark keeps a later tick from counting the same dialog twice. A second login would
      // carry no mark and raise the count to 2.
      if (!login || login->property("answered").toBool())
        return;
      login->setProperty("answered", true);
      ++loginsShown;
      if (offline)
        login->findChild<QPushButton*>(QStringLiteral("offLine"))->click();
      else
        login->close();
    });
    poll.start(20);
    trigger(*window, "actionDataBase");
    EXPECT_EQ(loginsShown, 1);
    EXPECT_EQ(m_prompts->shown, QStringList{ QStringLiteral("警告|请先登录账号") });
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(window->userInfo().isEmpty());
  }
}

TEST_F(MainWindowOnlineTest, FeedbackOpensTheFeedbackForm)
{
  auto window = makeWindow({});
  window->show();
  trigger(*window, "actionFeedBack");
  // Unlike the login, the form is modal without holding up trigger(), so it can be examined
  // directly.
  auto* dialog = window->findChild<FeedbackDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("欢迎提交反馈信息"));
  dialog->close();
  // The closed form must also be destroyed, which may take further turns of the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->findChild<FeedbackDialog*>(); }, 2000));
}
