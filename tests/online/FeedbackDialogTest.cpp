#include "online/FeedbackDialog.h"
#include "online/machineId.h"
#include "online/webService.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "BoxResponder.h"
#include "LocalWebService.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSysInfo>
#include <QTest>

namespace {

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
  void TearDown() override { online::setTransferTimeoutMs(30000); }

  template<typename T>
  T* child(const char* name)
  {
    return m_dialog.findChild<T*>(QLatin1String(name));
  }
  void fill(const char* type, const QString& text)
  {
    if (type)
      child<QRadioButton>(type)->setChecked(true);
    child<QPlainTextEdit>("maintext")->setPlainText(text);
  }
  QStringList submit()
  {
    BoxResponder responder;
    child<QPushButton>("submit")->click();
    return responder.texts();
  }
  int feedbackPosts() const
  {
    return s_service->requestsTo(QStringLiteral("svc/feedback.php")).size();
  }

  static std::unique_ptr<LocalWebService> s_service;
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
  EXPECT_FALSE(
    values.value("machineid").contains(QString::fromLatin1(QSysInfo::machineUniqueId())));

  EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交成功"));
  EXPECT_EQ(child<QProgressBar>("submitProgress")->value(), 1);
  for (const char* locked : { "submit", "feedbacktype", "maintextedit", "contract" })
    EXPECT_FALSE(child<QWidget>(locked)->isEnabled()) << locked;
  m_dialog.close();
  EXPECT_FALSE(m_dialog.isVisible());
}

TEST_F(FeedbackDialogTest, AnyReplyButSuccessFailsAndKeepsTheInput)
{
  for (const char* scenario : { "feedback-newline", "feedback-fail", "feedback500" }) {
    SCOPED_TRACE(scenario);
    s_service->use(QLatin1String(scenario));
    fill("bug", QStringLiteral(" "));
    EXPECT_EQ(submit(), QStringList{ networkFailure });
    EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交失败"));
    EXPECT_EQ(child<QProgressBar>("submitProgress")->value(), 0);
    EXPECT_TRUE(child<QWidget>("submit")->isEnabled());
    EXPECT_EQ(child<QPlainTextEdit>("maintext")->toPlainText(), QStringLiteral(" "));
  }
  s_service->use();
  EXPECT_TRUE(submit().isEmpty());
  EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交成功"));
}

TEST_F(FeedbackDialogTest, TheServiceIsAskedBeforeTheInputIsChecked)
{
  platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"),
                                    LocalWebService::closedPortBase());
  EXPECT_EQ(submit(), QStringList{ networkFailure });
  EXPECT_FALSE(child<QLabel>("submitInfo")->isVisible());

  s_service->use();
  const int before = feedbackPosts();
  EXPECT_EQ(submit(), QStringList{ QStringLiteral("请选择反馈类型！") });
  fill("bug", QString());
  EXPECT_EQ(submit(), QStringList{ QStringLiteral("请输入反馈信息！") });
  EXPECT_EQ(feedbackPosts(), before);
  EXPECT_FALSE(child<QLabel>("submitInfo")->isVisible());
}

TEST_F(FeedbackDialogTest, ClosingWhileTheReportIsOnItsWayIsRefused)
{
  s_service->use(QStringLiteral("feedback-slow"));
  fill("advice", QStringLiteral("slow"));
  QTimer::singleShot(500, &m_dialog, [this] { m_dialog.close(); });
  EXPECT_EQ(submit(), QStringList{ QStringLiteral("请等待信息发送完毕") });
  EXPECT_TRUE(m_dialog.isVisible());
  EXPECT_EQ(child<QLabel>("submitInfo")->text(), QStringLiteral("反馈信息提交成功"));
}
