#include "online/LoginDialog.h"
#include "online/ProgressIndicator.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

namespace {

// Answers the next message box with `button` and remembers its text.
class BoxResponder
{
public:
  explicit BoxResponder(QMessageBox::StandardButton button)
  {
    QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        m_texts << box->text();
        box->button(button)->click();
      }
    });
    m_timer.start(20);
  }
  const QStringList& texts() const { return m_texts; }

private:
  QTimer m_timer;
  QStringList m_texts;
};

class LoginDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    resources::registerResources();
    auto settings = platform::appSettings();
    for (const char* name : { "userName", "saveString", "autoLogin" })
      settings->remove(QLatin1String(name));
  }
};

// The part of `area` drawn in dark pixels, from 0 to 1.
double darkShare(const QImage& picture, const QRect& area)
{
  constexpr int darkGray = 60;
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x)
      dark += qGray(picture.pixel(x, y)) < darkGray ? 1 : 0;
  }
  return double(dark) / (area.width() * area.height());
}

// The largest grey-level difference between a pixel of `area` and `reference`.
int largestContrast(const QImage& picture, const QRect& area, QRgb reference)
{
  int largest = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x)
      largest = qMax(largest, qAbs(qGray(picture.pixel(x, y)) - qGray(reference)));
  }
  return largest;
}

QRect areaInDialog(const QWidget* widget, const QRect& local, const QWidget* dialog)
{
  return QRect(widget->mapTo(dialog, local.topLeft()), local.size());
}

} // namespace

// The form's icon button and check boxes must stay recognisable whatever the widget style makes of
// a transparent background: no filled dark button, and a visible box around an unticked option.
TEST_F(LoginDialogTest, IconButtonAndUntickedBoxesAreVisible)
{
  UserInfo info;
  LoginDialog dialog(&info);
  dialog.show();
  const QImage picture = dialog.grab().toImage();

  const auto* userButton = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_2"));
  EXPECT_LT(darkShare(picture, areaInDialog(userButton, userButton->rect(), &dialog)), 0.3);

  for (const char* name : { "saveString", "autoLogin" }) {
    SCOPED_TRACE(name);
    auto* box = dialog.findChild<QCheckBox*>(QLatin1String(name));
    ASSERT_FALSE(box->isChecked());
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = areaInDialog(
      box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box), &dialog);
    ASSERT_FALSE(indicator.isEmpty());
    const QPoint besideBox = box->mapTo(&dialog, QPoint(0, box->height() / 2)) - QPoint(2, 0);
    EXPECT_GT(largestContrast(picture, indicator, picture.pixel(besideBox)), 80);
  }
}

TEST_F(LoginDialogTest, OfflineAcceptsAndLeavesTheUserInfoEmpty)
{
  UserInfo info;
  LoginDialog dialog(&info);
  dialog.show();
  const QByteArray folder = qgetenv("SORVANE_SCREENSHOT_DIR");
  if (!folder.isEmpty())
    dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/login.png"));
  dialog.findChild<QPushButton*>(QStringLiteral("offLine"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(info.isEmpty());
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("系统登录"));
}

TEST_F(LoginDialogTest, StoredFlagsAndUserNameFillTheForm)
{
  const struct
  {
    QVariant stored;
    bool ticked;
  } cases[] = {
    { QStringLiteral("1"), true },  { QStringLiteral("true"), true },
    { QStringLiteral("0"), false }, { QStringLiteral("FALSE"), false },
    { QString(), false },           { QVariant(), false },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    auto settings = platform::appSettings();
    settings->setValue(QStringLiteral("userName"), QStringLiteral("dr.li"));
    if (c.stored.isValid())
      settings->setValue(QStringLiteral("saveString"), c.stored);
    else
      settings->remove(QStringLiteral("saveString"));
    settings.reset();

    UserInfo info;
    LoginDialog dialog(&info);
    EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("saveString"))->isChecked(), c.ticked);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->text(),
              QStringLiteral("dr.li"));
  }
}

TEST_F(LoginDialogTest, TogglingABoxWritesItsFlagAlone)
{
  UserInfo info;
  LoginDialog dialog(&info);
  dialog.findChild<QCheckBox*>(QStringLiteral("autoLogin"))->setChecked(true);
  auto settings = platform::appSettings();
  EXPECT_EQ(settings->value(QStringLiteral("autoLogin")).toString(), QStringLiteral("1"));
  EXPECT_FALSE(settings->contains(QStringLiteral("saveString")));
  dialog.findChild<QCheckBox*>(QStringLiteral("autoLogin"))->setChecked(false);
  EXPECT_EQ(platform::appSettings()->value(QStringLiteral("autoLogin")).toString(),
            QStringLiteral("0"));
}

TEST_F(LoginDialogTest, AutomaticLoginWithNothingRememberedAsksForTheUserName)
{
  platform::appSettings()->setValue(QStringLiteral("autoLogin"), QStringLiteral("1"));
  UserInfo info;
  LoginDialog dialog(&info);
  dialog.show();
  BoxResponder responder(QMessageBox::Ok);
  dialog.loginIfAutoLogin();
  EXPECT_EQ(responder.texts(), QStringList{ QStringLiteral("请输入用户名！") });
  EXPECT_TRUE(info.isEmpty());
  EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->isEnabled());
}

TEST_F(LoginDialogTest, LoginWithoutTheServiceEndsReadyWithTheConnectionWarning)
{
  UserInfo info;
  LoginDialog dialog(&info);
  dialog.show();
  dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("  li "));
  dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral(" pw "));
  BoxResponder responder(QMessageBox::Ok);
  dialog.findChild<QPushButton*>(QStringLiteral("login"))->click();
  EXPECT_EQ(responder.texts(), QStringList{ QStringLiteral("连接失败，请检查网络或使用离线模式") });
  EXPECT_TRUE(info.isEmpty());
  EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("offLine"))->isEnabled());
  EXPECT_FALSE(dialog.findChild<ProgressIndicator*>(QStringLiteral("state"))->isRunning());
}

TEST_F(LoginDialogTest, ClosingDuringRecoveryAsksFirst)
{
  UserInfo info;
  LoginDialog dialog(&info);
  dialog.setArgument(QStringLiteral("recovery"));
  dialog.show();
  {
    BoxResponder keep(QMessageBox::No);
    dialog.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    EXPECT_EQ(keep.texts(), QStringList{ QStringLiteral("关闭此窗口将丢失文件,是否关闭?") });
  }
  EXPECT_TRUE(dialog.isVisible());
  {
    BoxResponder close(QMessageBox::Yes);
    dialog.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
  }
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ProgressIndicatorTest, StartStopAndDelay)
{
  ProgressIndicator spinner;
  EXPECT_EQ(spinner.sizeHint(), QSize(25, 25));
  spinner.setDelay(40);
  EXPECT_FALSE(spinner.isRunning());
  spinner.start();
  spinner.start(); // no second timer
  EXPECT_TRUE(spinner.isRunning());
  QTest::qWait(130);
  EXPECT_EQ(spinner.angle() % 30, 0U);
  EXPECT_GT(spinner.angle(), 0U);
  spinner.stop();
  EXPECT_FALSE(spinner.isRunning());
  spinner.start();
  EXPECT_EQ(spinner.angle(), 0U);
  EXPECT_EQ(spinner.delay(), 40);
}
