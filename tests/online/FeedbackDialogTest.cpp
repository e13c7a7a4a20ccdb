/*
 * Drives the feedback dialog in both its modes against a local service: as a form the user
 * submits, and as a crash report that is sent before the dialog shows. Submitting and sending run
 * until the outcome is known, so the tests read labels, bars and recorded posts right afterwards.
 * Message boxes that come up meanwhile are answered by a BoxResponder, whose collected texts tell
 * which messages appeared; an empty list means none did. The service and its request log are
 * shared within a suite, so tests compare post counts from before and after or look at the last
 * post.
 */
#include "online/FeedbackDialog.h"
#include "online/RecoverableCase.h"
#include "online/machineId.h"
#include "online/webService.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "BoxResponder.h"
#include "LocalWebService.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

namespace {

// Fixed values for the nine system keys, so that the expected forms do not depend on the machine.
// The feedback form adds six keys to them, 15 in all, and the crash form three, 12 in all.
QMap<QString, QString> fakeSystemInfo()
{
  return { { "sysversion", "Debian 12" }, { "syskernal", "6.1" },
           { "systype", "64" },           { "cpuinfo", "CPU" },
           { "memoryinfo", "16384MB" },   { "screeninfo", "1920×1080@60Hz" },
           { "openglinfo", "llvmpipe" },  { "openglversion", "4.5" },
           { "openglcorp", "Mesa" } };
}

class FeedbackDialogTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }
  void SetUp() override
  {
    resources::registerResources();
    ASSERT_TRUE(s_service->isRunning());
    s_service->use();
    m_dialog.setSystemInfoSource(fakeSystemInfo);
    m_dialog.show();
  }
  // The timeout outlives the fixture, so it is put back to 30000 ms whatever a test set.
  void TearDown() override { online::setTransferTimeoutMs(30000); }

  template<typename T>
  T* child(const char* name)
  {
    return m_dialog.findChild<T*>(QLatin1String(name));
  }
  // With a null `type` the choice of feedback type stays as it is and only the text changes.
  void fill(const char* type, const QString& text)
  {
    if (type)
      child<QRadioButton>(type)->setChecked(true);
    child<QPlainTextEdit>("maintext")->setPlainText(text);
  }
  // The responder has to exist before the click: a modal box keeps the click from returning until
  // something answers it. The result holds the text of each box answered during the submission.
  QStringList submit()
  {
    BoxResponder responder;
    child<QPushButton>("submit")->click();
    return responder.texts();
  }
  // Counts the posts of the whole suite so far, earlier tests included, so only a difference
  // between two calls says something.
  int feedbackPosts() const
  {
    return s_service->requestsTo(QStringLiteral("svc/feedback.php")).size();
  }

  static std::unique_ptr<LocalWebService> s_service;
  // True selects the feedback form; the crash tests below pass false.
  FeedbackDialog m_dialog{ true };
};

std::unique_ptr<LocalWebService> FeedbackDialogTest::s_service;

const QString networkFailure = QStringLiteral("网络连接失败，请稍候重试。");

} // namespace

TEST_F(FeedbackDialogTest, SentFormHasEveryKeyInOrderAndLocksTheForm)
{
  EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("欢迎提交反馈信息"));
  EXPECT_FALSE(child<QLabel>("submitInfo")->isVisible());
  fill("advice", QStringLiteral("第一行 & 二\n  second=2+2 "));
  EXPECT_TRUE(submit().isEmpty());

  const auto pairs = formPairs(s_service->requestsTo(QStringLiteral("svc/feedback.php")).last());
  QStringList keys;
  for (const auto& pair : pairs)
    keys << pair.first;
  // The keys arrive in alphabetical order, not in the order of the input fields. Fields left
  // blank, such as "email", are sent as well, with an empty value.
  EXPECT_EQ(keys, (QStringList{ "cpuinfo", "email", "feedbacktype", "machineid", "maintext",
                                "memoryinfo", "openglcorp", "openglinfo", "openglversion", "phone",
                                "qq", "screeninfo", "syskernal", "systype", "sysversion" }));
  QMap<QString, QString> values;
  for (const auto& pair : pairs)
    values.insert(pair.first, pair.second);
  EXPECT_EQ(values.value("feedbacktype"), QStringLiteral("advice"));
  EXPECT_EQ(values.value("maintext"), QStringLiteral("第一行 & 二\n  second=2+2 "));
  EXPECT_EQ(values.value("email"), QString());
  EXPECT_EQ(values.value("screeninfo"), QStringLiteral("1920×1080@60Hz"));
  // Never the confidential machine id itself.
  EXPECT_EQ(values.value("machineid"), online::machineId());
  EXPECT_EQ(values.value("machineid").size(), 64);
  // The id sent has 64 characters, and the system's own id must not appear even as a part of it.
  EXPECT_FALSE(
    values.value("machineid").contains(QString::fromLatin1(QSysInfo::machineUniqueId())));

  EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交成功"));
  EXPECT_EQ(child<QProgressBar>("submitProgress")->value(), 1);
  for (const char* locked : { "submit", "feedbacktype", "maintextedit", "contract" })
    EXPECT_FALSE(child<QWidget>(locked)->isEnabled()) << locked;
  // Once the report is sent, closing asks nothing. No responder runs here, so a question would
  // leave close() waiting.
  m_dialog.close();
  EXPECT_FALSE(m_dialog.isVisible());
}

TEST_F(FeedbackDialogTest, AnyReplyButSuccessFailsAndKeepsTheInput)
{
  // The same dialog goes through all three failures, which shows that each one leaves the form
  // usable for the next attempt.
  for (const char* scenario : { "feedback-newline", "feedback-fail", "feedback500" }) {
    SCOPED_TRACE(scenario);
    s_service->use(QLatin1String(scenario));
    // A single space counts as input: it is posted as it stands, while an empty text is refused
    // with a message.
    fill("bug", QStringLiteral(" "));
    EXPECT_EQ(submit(), QStringList{ networkFailure });
    EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交失败"));
    EXPECT_EQ(child<QProgressBar>("submitProgress")->value(), 0);
    EXPECT_TRUE(child<QWidget>("submit")->isEnabled());
    EXPECT_EQ(child<QPlainTextEdit>("maintext")->toPlainText(), QStringLiteral(" "));
  }
  s_service->use();
  // Submitted without filling the form again, so success depends on the type and text having
  // survived the failures.
  EXPECT_TRUE(submit().isEmpty());
  EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交成功"));
}

TEST_F(FeedbackDialogTest, TheServiceIsAskedBeforeTheInputIsChecked)
{
  // Type and text are both missing here, yet the network failure is the only message, as the
  // unreachable service is noticed first.
  platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"),
                                    LocalWebService::closedPortBase());
  EXPECT_EQ(submit(), QStringList{ networkFailure });
  EXPECT_FALSE(child<QLabel>("submitInfo")->isVisible());

  s_service->use();
  // With the service reachable, the missing type is reported first and the missing text only once
  // a type is chosen. Neither attempt may add a post.
  const int before = feedbackPosts();
  EXPECT_EQ(submit(), QStringList{ QStringLiteral("请选择反馈类型！") });
  fill("bug", QString());
  EXPECT_EQ(submit(), QStringList{ QStringLiteral("请输入反馈信息！") });
  EXPECT_EQ(feedbackPosts(), before);
  EXPECT_FALSE(child<QLabel>("submitInfo")->isVisible());
}

TEST_F(FeedbackDialogTest, ARetryAfterAFailureShowsThatItPostsAgain)
{
  // The failed first attempt leaves its failure text in the label, which the second attempt has to
  // replace while it is still posting.
  s_service->use(QStringLiteral("feedback-fail"));
  fill("bug", QStringLiteral("again"));
  EXPECT_EQ(submit(), QStringList{ networkFailure });
  s_service->use(QStringLiteral("feedback-slow"));
  // Looked at once the service holds the post, which it answers only after a while.
  const int before = feedbackPosts();
  QString textWhilePosting;
  // Starts at -1 so that the 0 expected below can only come from a look taken during the post.
  int barMaximumWhilePosting = -1;
  QTimer look;
  // Fires inside the event loop that runs during submit(). The text is empty until the first look
  // that finds a new post, so later ticks do not overwrite that sample.
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (textWhilePosting.isEmpty() && feedbackPosts() > before) {
      textWhilePosting = child<QLabel>("submitInfo")->text();
      barMaximumWhilePosting = child<QProgressBar>("submitProgress")->maximum();
    }
  });
  look.start(20);
  EXPECT_TRUE(submit().isEmpty());
  look.stop();
  EXPECT_EQ(textWhilePosting, QStringLiteral("正在提交反馈信息"));
  // QProgressBar shows its busy animation when minimum and maximum are both 0.
  EXPECT_EQ(barMaximumWhilePosting, 0); // busy
  EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交成功"));
}

TEST_F(FeedbackDialogTest, ClosingWhileTheReportIsOnItsWayIsRefused)
{
  s_service->use(QStringLiteral("feedback-slow"));
  fill("advice", QStringLiteral("slow"));
  // The close falls into the delay of the slow reply. The refusal box is answered by the responder
  // inside submit(), and the submission then goes on to its success.
  QTimer::singleShot(500, &m_dialog, [this] { m_dialog.close(); });
  EXPECT_EQ(submit(), QStringList{ QStringLiteral("请等待信息发送完毕") });
  EXPECT_TRUE(m_dialog.isVisible());
  EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交成功"));
}

namespace {

// The open case as the crash dialog sees it.
class FakeCase : public RecoverableCase
{
public:
  explicit FakeCase(bool modified)
    : m_modified(modified)
  {}
  bool isModified() const override { return m_modified; }
  // Only counts the calls, so that a test can tell whether the dialog asked for a copy.
  void saveRecoveryCopy() override { ++recoverySaves; }
  int recoverySaves = 0;

private:
  bool m_modified;
};

// The crash dialog as the crash handler runs it: the report is sent before the dialog shows.
class CrashDialogTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }
  // Unlike the feedback fixture, this neither picks a scenario nor shows the dialog: the tests
  // choose the service's behaviour, send the report and show the dialog afterwards.
  void SetUp() override
  {
    resources::registerResources();
    ASSERT_TRUE(s_service->isRunning());
    m_dialog.setSystemInfoSource(fakeSystemInfo);
    // Records the arguments instead of starting anything and reports success, so `restarts` stays
    // empty as long as the dialog does not restart the program itself.
    m_dialog.setRestarter([this](const QStringList& arguments) {
      restarts << arguments;
      return true;
    });
  }

  QStringList send(FakeCase* openCase)
  {
    BoxResponder responder;
    m_dialog.sendCrashReport(QStringLiteral("0xb"), QStringLiteral("0x55d0c0ffee10"),
                             QPixmap(64, 48), openCase);
    return responder.texts();
  }
  // Closes the dialog and answers a possible question with `answer`. Whether it really closed has
  // to be read from isVisible().
  QStringList closeAnswering(QMessageBox::StandardButton answer)
  {
    BoxResponder responder(answer);
    m_dialog.close();
    return responder.texts();
  }
  template<typename T>
  T* child(const char* name)
  {
    return m_dialog.findChild<T*>(QLatin1String(name));
  }
  int crashPosts() const { return s_service->requestsTo(QStringLiteral("svc/crash.php")).size(); }

  static std::unique_ptr<LocalWebService> s_service;
  FeedbackDialog m_dialog{ false };
  QList<QStringList> restarts;
};

std::unique_ptr<LocalWebService> CrashDialogTest::s_service;

const QString closeQuestion = QStringLiteral("关闭此窗口需要手动启动软件,是否关闭?");

} // namespace

TEST_F(CrashDialogTest, SentReportShowsCodeAddressAndOffersRecoveryOfAModifiedCase)
{
  s_service->use();
  FakeCase openCase(true);
  const int before = crashPosts();
  EXPECT_TRUE(send(&openCase).isEmpty());
  // Stops the test if nothing was posted, because last() below needs at least one entry.
  ASSERT_EQ(crashPosts(), before + 1);
  const QList<QJsonObject> posts = s_service->requestsTo(QStringLiteral("svc/crash.php"));
  const auto form = formPairs(posts.last());
  QStringList keys;
  for (const auto& pair : form)
    keys << pair.first;
  EXPECT_EQ(keys, QStringList({ "cpuinfo", "erroraddress", "errorcode", "machineid", "memoryinfo",
                                "openglcorp", "openglinfo", "openglversion", "screeninfo",
                                "syskernal", "systype", "sysversion" }));
  EXPECT_TRUE(form.contains({ "errorcode", "0xb" }));
  EXPECT_TRUE(form.contains({ "erroraddress", "0x55d0c0ffee10" }));
  EXPECT_TRUE(form.contains({ "machineid", online::machineId() }));

  EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("软件运行异常，即将关闭"));
  EXPECT_EQ(child<QLabel>("errorCode")->text(), QStringLiteral("0xb"));
  EXPECT_EQ(child<QLabel>("errorAddress")->text(), QStringLiteral("0x55d0c0ffee10"));
  EXPECT_EQ(child<QLabel>("sendInfo")->text(), QStringLiteral("错误报告发送成功"));
  EXPECT_EQ(child<QProgressBar>("sendProgress")->value(), 1);
  EXPECT_EQ(child<QProgressBar>("sendProgress")->maximum(), 1);
  EXPECT_FALSE(child<QPushButton>("screenshot")->icon().isNull());

  // After a report, closing asks first; No keeps the dialog.
  m_dialog.show();
  EXPECT_EQ(closeAnswering(QMessageBox::No), QStringList{ closeQuestion });
  EXPECT_TRUE(m_dialog.isVisible());

  child<QCheckBox>("recover")->setChecked(true);
  // With "recover" ticked, the button asks the case for one recovery copy instead of calling the
  // restarter.
  child<QPushButton>("restart")->click();
  EXPECT_EQ(openCase.recoverySaves, 1);
  EXPECT_TRUE(restarts.isEmpty()); // the case window restarts once the copy is written

  EXPECT_EQ(closeAnswering(QMessageBox::Yes), QStringList{ closeQuestion });
  EXPECT_FALSE(m_dialog.isVisible());
}

TEST_F(CrashDialogTest, FailedReportIsShownAndRecoveryIsOfferedOnlyForUnsavedChanges)
{
  // `posted` tells whether the report reached the service, not whether it succeeded: a refusal and
  // a server error both count as posted.
  const struct
  {
    const char* what;
    QString base;
    bool posted;
  } cases[] = {
    { "no service", LocalWebService::closedPortBase(), false },
    { "reply other than Success", s_service->base(QStringLiteral("feedback-fail")), true },
    { "server error", s_service->base(QStringLiteral("feedback500")), true },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"), c.base);
    // A new dialog for each case, so that neither the texts nor the closing behaviour carry over
    // from the previous failure.
    FeedbackDialog dialog(false);
    FakeCase unmodified(false);
    {
      // The scope ends this responder before the one answering No is created; otherwise both would
      // poll for the closing question.
      BoxResponder responder;
      dialog.sendCrashReport(QStringLiteral("0x6"), QStringLiteral("0x1"), QPixmap(), &unmodified);
      EXPECT_EQ(responder.texts(), QStringList{ QStringLiteral("网络连接失败，请稍候重试。") });
    }
    EXPECT_EQ(dialog.findChild<QLabel*>("sendInfo")->text(), QStringLiteral("错误报告发送失败"));
    EXPECT_EQ(dialog.findChild<QProgressBar*>("sendProgress")->value(), 0);
    EXPECT_EQ(dialog.findChild<QProgressBar*>("sendProgress")->maximum(), 1);
    // isHidden() is used because the dialog has not been shown yet: isVisible() would be false for
    // any of its children.
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("recover")->isHidden());

    // Closing asks only when a report went out.
    BoxResponder responder(QMessageBox::No);
    dialog.show();
    dialog.close();
    // After a post the question is answered with No and the dialog stays. Without one it closes
    // unasked, so `posted` is also the expected visibility.
    EXPECT_EQ(dialog.isVisible(), c.posted);
  }
  // Without an open case there is nothing to recover. The base is still that of the last failing
  // case, so a responder has to answer the failure message.
  FeedbackDialog noCase(false);
  BoxResponder responder;
  noCase.sendCrashReport(QStringLiteral("0xb"), QStringLiteral("0x1"), QPixmap(), nullptr);
  EXPECT_TRUE(noCase.findChild<QCheckBox*>("recover")->isHidden());
}
