/*
 * Drives the login dialog from outside: tests find widgets by object name, set or click them, then
 * read the dialog's result, the UserInfo, the settings, the fake keyring and the message box
 * texts. LoginDialogTest begins with cleared login settings and an address where nothing answers;
 * OnlineLoginTest builds on it and points that address at a shared local service, whose scenario
 * decides the reply. Dialogs within one test share settings and keyring, so a second dialog plays
 * the program's next start. A BoxResponder must exist before the call that raises a box, because
 * the box is answered while that call is still running.
 */
#include "online/LoginDialog.h"
#include "geometry/credentialScramble.h"
#include "online/ProgressIndicator.h"
#include "online/webService.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "BoxResponder.h"
#include "FakeKeyring.h"
#include "LocalWebService.h"
#include "QtPrinters.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

namespace {

class LoginDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    resources::registerResources();
    auto settings = platform::appSettings();
    // Settings outlive a test, and the dialog fills its form from them, so leftovers would tick
    // boxes or enter a name in the next test.
    for (const char* name : { "userName", "passWord", "saveString", "autoLogin" })
      settings->remove(QLatin1String(name));
    // Nothing answers there: a login fails as without a network.
    settings->setValue(QStringLiteral("serviceBaseUrl"), LocalWebService::closedPortBase());
  }

  // New for each test, as gtest builds a fresh fixture object. Dialogs of one test reach the same
  // store through FakeKeyring::on, which is how a password passes from one dialog to the next.
  FakeKeyringStore m_keyring;
};

// The part of `area` drawn in dark pixels, from 0 to 1.
double darkShare(const QImage& picture, const QRect& area)
{
  // A pixel counts as dark when its grey level, from 0 to 255, is below this.
  constexpr int darkGray = 60;
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x)
      dark += qGray(picture.pixel(x, y)) < darkGray ? 1 : 0;
  }
  // The cast keeps the division from being done in integers: 100 dark pixels in a 20 by 20 area
  // give 0.25, not 0. The area must not be empty.
  return double(dark) / (area.width() * area.height());
}

// The largest grey-level difference between a pixel of `area` and `reference`.
int largestContrast(const QImage& picture, const QRect& area, QRgb reference)
{
  // One pixel is enough to set the result: with a reference of 240, a thin border of grey 150
  // gives 90 however small its share of the area. An empty area gives 0.
  int largest = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x)
      largest = qMax(largest, qAbs(qGray(picture.pixel(x, y)) - qGray(reference)));
  }
  return largest;
}

// Moves a rectangle from the widget's own coordinates to the dialog's, which are the ones the
// grabbed picture is read in. The dialog has to be an ancestor of the widget, as mapTo requires.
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
  // A dark icon on a light ground stays below three tenths; a button filled with a dark colour
  // would not.
  EXPECT_LT(darkShare(picture, areaInDialog(userButton, userButton->rect(), &dialog)), 0.3);

  for (const char* name : { "saveString", "autoLogin" }) {
    SCOPED_TRACE(name);
    auto* box = dialog.findChild<QCheckBox*>(QLatin1String(name));
    // A tick mark would bring contrast of its own and hide a missing box outline, so the box has
    // to be unticked.
    ASSERT_FALSE(box->isChecked());
    QStyleOptionButton option;
    option.initFrom(box);
    // Only the style knows where in the widget it draws the square, so the rectangle is asked from
    // it with an option that carries the widget's current state.
    const QRect indicator = areaInDialog(
      box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box), &dialog);
    ASSERT_FALSE(indicator.isEmpty());
    // Two pixels to the left of the check box at half its height: the dialog's background, against
    // which the square has to stand out.
    const QPoint besideBox = box->mapTo(&dialog, QPoint(0, box->height() / 2)) - QPoint(2, 0);
    EXPECT_GT(largestContrast(picture, indicator, picture.pixel(besideBox)), 80);
  }
}

TEST_F(LoginDialogTest, OfflineAcceptsAndLeavesTheUserInfoEmpty)
{
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  dialog.show();
  // The picture is saved only when this variable names a folder; otherwise the test writes no
  // image.
  const QByteArray folder = qgetenv("SORVANE_SCREENSHOT_DIR");
  if (!folder.isEmpty())
    dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/login.png"));
  // click() runs the connected code before it returns, so the result can be read on the next line.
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
    // An invalid QVariant stands for a setting that is absent, as opposed to one stored empty.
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
    // QVariant(QString()) is valid although its text is empty, so that row stores a value; only
    // the plain QVariant() row removes the key. The removal is needed because the rows before it
    // have written the setting.
    if (c.stored.isValid())
      settings->setValue(QStringLiteral("saveString"), c.stored);
    else
      settings->remove(QStringLiteral("saveString"));
    settings.reset();

    UserInfo info;
    LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
    EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("saveString"))->isChecked(), c.ticked);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->text(),
              QStringLiteral("dr.li"));
  }
}

TEST_F(LoginDialogTest, TogglingABoxWritesItsFlagAlone)
{
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  dialog.findChild<QCheckBox*>(QStringLiteral("autoLogin"))->setChecked(true);
  auto settings = platform::appSettings();
  EXPECT_EQ(settings->value(QStringLiteral("autoLogin")).toString(), QStringLiteral("1"));
  // Shows that a toggle stores its own flag and not the state of the whole form.
  EXPECT_FALSE(settings->contains(QStringLiteral("saveString")));
  dialog.findChild<QCheckBox*>(QStringLiteral("autoLogin"))->setChecked(false);
  EXPECT_EQ(platform::appSettings()->value(QStringLiteral("autoLogin")).toString(),
            QStringLiteral("0"));
}

TEST_F(LoginDialogTest, AutomaticLoginWithNothingRememberedAsksForTheUserName)
{
  // Set before the dialog is built, since the constructor fills the form from the settings.
  platform::appSettings()->setValue(QStringLiteral("autoLogin"), QStringLiteral("1"));
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  dialog.show();
  BoxResponder responder(QMessageBox::Ok);
  dialog.loginIfAutoLogin();
  EXPECT_EQ(responder.texts(), QStringList{ QStringLiteral("请输入用户名！") });
  EXPECT_TRUE(info.isEmpty());
  // The refused attempt has to leave the form open for input again.
  EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->isEnabled());
}

TEST_F(LoginDialogTest, LoginWithoutTheServiceEndsReadyWithTheConnectionWarning)
{
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  dialog.show();
  // The padded name is not empty once trimmed, so the login gets past the check for a missing name
  // and on to the connection.
  dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("  li "));
  dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral(" pw "));
  BoxResponder responder(QMessageBox::Ok);
  dialog.findChild<QPushButton*>(QStringLiteral("login"))->click();
  EXPECT_EQ(responder.texts(), QStringList{ QStringLiteral("连接失败，请检查网络或使用离线模式") });
  // The box stands over the dialog, centred on it, never in a corner of the screen.
  ASSERT_EQ(responder.places().size(), 1);
  EXPECT_EQ(responder.parents().front(), &dialog);
  // The distance is the sum of the horizontal and vertical offsets, so 2 and 1 make 3. The limit
  // of 4 leaves room for rounding when centres of odd and even sizes are compared.
  const QPoint offCentre = responder.places().front().center() - dialog.frameGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 4) << offCentre.x() << ", " << offCentre.y();
  EXPECT_TRUE(info.isEmpty());

  // A window manager may report the frameless dialog at the screen's origin (openbox does at
  // times): the box still opens where the dialog was put, centred on the screen's free area.
  const QPoint home = dialog.frameGeometry().center();
  // The next check uses this point as the expected place of the box, which makes sense only if the
  // dialog really started in the middle of the free area.
  ASSERT_EQ(home, QGuiApplication::primaryScreen()->availableGeometry().center());
  dialog.move(0, 0);
  dialog.findChild<QPushButton*>(QStringLiteral("login"))->click();
  // The responder goes on collecting, so the box of the second click is the last entry and the
  // first one is still there.
  ASSERT_EQ(responder.places().size(), 2);
  EXPECT_LE((responder.places().back().center() - home).manhattanLength(), 4);
  EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("offLine"))->isEnabled());
  EXPECT_FALSE(dialog.findChild<ProgressIndicator*>(QStringLiteral("state"))->isRunning());
}

TEST_F(LoginDialogTest, ClosingDuringRecoveryAsksFirst)
{
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  // This argument is what turns on the question asked at closing.
  dialog.setArgument(QStringLiteral("recovery"));
  dialog.show();
  {
    // Each responder lives in a block of its own, so the one answering No is gone before the one
    // answering Yes takes over.
    BoxResponder keep(QMessageBox::No);
    dialog.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    EXPECT_EQ(keep.texts(), QStringList{ QStringLiteral("关闭此窗口将丢失文件,是否关闭?") });
  }
  EXPECT_TRUE(dialog.isVisible());
  {
    BoxResponder close(QMessageBox::Yes);
    dialog.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
  }
  // Closing counts as a rejection, so a caller does not take it for a login or for offline use.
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
  // At 40 ms a step this leaves time for about three steps, or 90 degrees. A full turn takes
  // twelve steps, 480 ms, so the angle cannot have come round to 0 again.
  QTest::qWait(130);
  // The spinner turns in steps of 30 degrees, so the remainder is 0 however many steps the machine
  // managed.
  EXPECT_EQ(spinner.angle() % 30, 0U);
  EXPECT_GT(spinner.angle(), 0U);
  spinner.stop();
  EXPECT_FALSE(spinner.isRunning());
  spinner.start();
  // Read before events run again, so no step can have been taken: start() itself sets the angle
  // back. The delay checked next survives the stop.
  EXPECT_EQ(spinner.angle(), 0U);
  EXPECT_EQ(spinner.delay(), 40);
}

namespace {

// Logins against the local web service: each test picks the service's scenario.
class OnlineLoginTest : public LoginDialogTest
{
protected:
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }

  void SetUp() override
  {
    // The base class comes first because it points the service address at a closed port; in the
    // other order it would undo use() and the logins would all fail.
    LoginDialogTest::SetUp();
    ASSERT_TRUE(s_service->isRunning());
    s_service->use();
    // Short enough for a silent service to fail within the 10 s of waitUntilSettled().
    online::setTransferTimeoutMs(3000);
  }
  void TearDown() override
  {
    // These limits outlive a test, so the values lowered here or in a test body are put back for
    // the next one.
    online::setTransferTimeoutMs(30000);
    online::setRequestDeadlineMs(60000);
  }

  // Types the credentials, presses "登录系统" and waits until the dialog closed or is ready again.
  static void logIn(LoginDialog& dialog, const QString& user, const QString& password)
  {
    dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->setText(user);
    dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
    dialog.findChild<QPushButton*>(QStringLiteral("login"))->click();
    waitUntilSettled(dialog);
  }
  // Settled means closed, or the login button enabled again, as it is disabled while a login runs.
  // The outcome of the wait is dropped: after a time-out the caller's own checks fail and say
  // more.
  static void waitUntilSettled(LoginDialog& dialog)
  {
    (void)QTest::qWaitFor(
      [&] {
        return !dialog.isVisible() ||
               dialog.findChild<QPushButton*>(QStringLiteral("login"))->isEnabled();
      },
      10000);
  }
  static QString passwordInput(LoginDialog& dialog)
  {
    return dialog.findChild<QLineEdit*>(QStringLiteral("password"))->text();
  }
  static void tick(LoginDialog& dialog, const char* box, bool on)
  {
    // Qt signals only a change, so setting a box to the state it already has runs none of the
    // dialog's code.
    dialog.findChild<QCheckBox*>(QLatin1String(box))->setChecked(on);
  }

  static std::unique_ptr<LocalWebService> s_service;
};

std::unique_ptr<LocalWebService> OnlineLoginTest::s_service;

const QString connectionFailed = QStringLiteral("连接失败，请检查网络或使用离线模式");

} // namespace

TEST_F(OnlineLoginTest, RepliesOfTheLoginScript)
{
  // An accepted info holds all seven keys: a field the service leaves out is present as an empty
  // string, like hname in "login-four-fields". The messages are the texts of the boxes expected,
  // in order; an empty list demands that none appears.
  const struct
  {
    const char* scenario;
    QString user;
    QString password;
    QStringList messages;
    UserInfo info; // empty: not accepted
  } cases[] = {
    { "ok",
      QStringLiteral("alice"),
      QStringLiteral("secret"),
      {},
      { { "username", "alice" },
        { "password", "secret" },
        { "realname", "Alice" },
        { "phone", "13800000000" },
        { "email", "a@example.com" },
        { "haddress", "Addr 1" },
        { "hname", "Clinic" } } },
    // Posted trimmed and encoded; the service decodes "&", "=", "+", "%" and the space back.
    { "ok",
      QStringLiteral("  张三 "),
      QStringLiteral(" p&=+% 码  "),
      {},
      { { "username", "张三" },
        { "password", "p&=+% 码" },
        { "realname", "张三" },
        { "phone", "13900000000" },
        { "email", "z@example.com" },
        { "haddress", "北京路 1 号" },
        { "hname", "口腔诊所" } } },
    { "ok",
      QStringLiteral("alice"),
      QStringLiteral("wrong"),
      { QStringLiteral("用户名或密码错误！") },
      {} },
    { "login-error-newline",
      QStringLiteral("a"),
      QStringLiteral("b"),
      {},
      { { "username", "a" },
        { "password", "b" },
        { "realname", "Error\n" },
        { "phone", "" },
        { "email", "" },
        { "haddress", "" },
        { "hname", "" } } },
    { "login-four-fields",
      QStringLiteral("a"),
      QStringLiteral("b"),
      {},
      { { "username", "a" },
        { "password", "b" },
        { "realname", "A" },
        { "phone", "B" },
        { "email", "" },
        { "haddress", "D" },
        { "hname", "" } } },
    { "login-six-fields",
      QStringLiteral("a"),
      QStringLiteral("b"),
      {},
      { { "username", "a" },
        { "password", "b" },
        { "realname", "A" },
        { "phone", "B" },
        { "email", "C" },
        { "haddress", "D" },
        { "hname", "E" } } },
    { "login-empty", QStringLiteral("a"), QStringLiteral("b"), { connectionFailed }, {} },
    { "login500", QStringLiteral("a"), QStringLiteral("b"), { connectionFailed }, {} },
    { "dir-empty", QStringLiteral("a"), QStringLiteral("b"), { connectionFailed }, {} },
    { "dir500", QStringLiteral("a"), QStringLiteral("b"), { connectionFailed }, {} },
    // 300 MB announced for a record of a few fields.
    { "huge-login", QStringLiteral("a"), QStringLiteral("b"), { connectionFailed }, {} },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Comes before the dialog is built, so the whole attempt talks to this row's scenario. The
    // keyring and the settings carry over from row to row, but logIn() overwrites both input
    // fields.
    s_service->use(QLatin1String(c.scenario));
    UserInfo info;
    LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
    dialog.show();
    BoxResponder responder;
    logIn(dialog, c.user, c.password);
    EXPECT_EQ(responder.texts(), c.messages);
    EXPECT_EQ(info, c.info);
    // Rejected is also the value of a dialog that has not been closed, so for a failed login this
    // line cannot tell closed from open; the visibility check below does.
    EXPECT_EQ(dialog.result(), c.info.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
    if (c.info.isEmpty()) {
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_FALSE(dialog.findChild<ProgressIndicator*>(QStringLiteral("state"))->isRunning());
    }
    // Only a refusal of the credentials is expected to clear the password; for connection failures
    // the field is not checked.
    if (c.messages == QStringList{ QStringLiteral("用户名或密码错误！") }) {
      EXPECT_TRUE(passwordInput(dialog).isEmpty());
    }
  }
  // The log covers the shared service's whole life. Entries 0 and 1 are the first two rows only
  // because no earlier test of this suite has logged in, so a login test placed above this one
  // would shift them.
  const auto posts = s_service->requestsTo(QStringLiteral("svc/login.php"));
  ASSERT_FALSE(posts.isEmpty());
  // Left unencoded, the "&" would split the password into a second pair and the "+" would come
  // back as a space.
  EXPECT_EQ(formPairs(posts.at(1)),
            (QList<QPair<QString, QString>>{ { "username", "张三" }, { "password", "p&=+% 码" } }));
  // The body as sent, which also fixes the order of the fields and shows that plain letters are
  // left as they are.
  EXPECT_EQ(posts.at(0).value("body").toString(), QStringLiteral("username=alice&password=secret"));
  // JSON keys match by exact case, so the header is looked up in lower case, as the log has it.
  for (const auto& post : posts)
    EXPECT_EQ(post.value("headers").toObject().value("content-type").toString(),
              QStringLiteral("application/x-www-form-urlencoded"));
}

TEST_F(OnlineLoginTest, UnreachableOrSilentServiceIsAConnectionFailure)
{
  // The silent service ends only by this time-out, while the closed port refuses at once.
  online::setTransferTimeoutMs(300);
  for (const QString& base : { LocalWebService::closedPortBase(), s_service->base("hang") }) {
    SCOPED_TRACE(base.toStdString());
    // Written directly, as use() can only name scenarios of the running service and the closed
    // port is not one.
    platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"), base);
    UserInfo info;
    LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
    dialog.show();
    BoxResponder responder;
    logIn(dialog, QStringLiteral("alice"), QStringLiteral("secret"));
    EXPECT_EQ(responder.texts(), QStringList{ connectionFailed });
    EXPECT_TRUE(info.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
  }
}

TEST_F(OnlineLoginTest, RememberedPasswordLivesInTheKeyringAndAutoLoginUsesIt)
{
  {
    UserInfo info;
    LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
    dialog.show();
    // Ticked before the login, so that the successful login finds the option on and remembers the
    // password.
    tick(dialog, "saveString", true);
    tick(dialog, "autoLogin", true);
    logIn(dialog, QStringLiteral("alice"), QStringLiteral("secret"));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(m_keyring.password, QStringLiteral("secret"));
  auto settings = platform::appSettings();
  EXPECT_EQ(settings->value(QStringLiteral("userName")).toString(), QStringLiteral("alice"));
  // The password must be in the keyring alone, with no copy in the settings.
  EXPECT_FALSE(settings->contains(QStringLiteral("passWord")));
  settings.reset();

  // The next start logs in by itself.
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  dialog.show();
  // The field is filled before any login is started, so the automatic login has a password to
  // send.
  EXPECT_EQ(passwordInput(dialog), QStringLiteral("secret"));
  dialog.loginIfAutoLogin();
  // Covers a login that is still running when the call returns.
  waitUntilSettled(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(info.value(QStringLiteral("realname")), QStringLiteral("Alice"));
}

TEST_F(OnlineLoginTest, UntickingForgetsThePasswordAndNoKeyringRemembersNone)
{
  m_keyring.password = QStringLiteral("secret");
  {
    UserInfo info;
    LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
    // The box starts unticked, and unticking it then would signal nothing. It has to be ticked
    // first for the second call to reach the code that forgets the password.
    tick(dialog, "saveString", true);
    tick(dialog, "saveString", false);
  }
  // The entry has to be gone, not merely replaced by an empty password.
  EXPECT_FALSE(m_keyring.password.has_value());

  // From here on the keyring cannot be used: the login must still succeed, though the option to
  // remember is ticked.
  m_keyring.available = false;
  {
    UserInfo info;
    LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
    dialog.show();
    tick(dialog, "saveString", true);
    logIn(dialog, QStringLiteral("alice"), QStringLiteral("secret"));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
  }
  // Without a keyring the password is not put into the settings instead.
  EXPECT_FALSE(platform::appSettings()->contains(QStringLiteral("passWord")));
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  EXPECT_TRUE(passwordInput(dialog).isEmpty());
  // The user name does not depend on the keyring and is still remembered.
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->text(),
            QStringLiteral("alice"));
}

TEST_F(OnlineLoginTest, ScrambledPasswordOfAnOlderVersionMovesToTheKeyring)
{
  // Puts the password where an older version kept it, in scrambled form under "passWord".
  platform::appSettings()->setValue(QStringLiteral("passWord"),
                                    geometry::scrambleCredential(QStringLiteral("old-pw")));
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  // Building the dialog is enough to move the password: it is not shown, no login runs and the
  // option to remember is not set.
  EXPECT_EQ(passwordInput(dialog), QStringLiteral("old-pw"));
  EXPECT_EQ(m_keyring.password, QStringLiteral("old-pw"));
  // The old setting goes once the keyring holds the password, so there is nothing left to move at
  // the next start.
  EXPECT_FALSE(platform::appSettings()->contains(QStringLiteral("passWord")));
}

TEST_F(OnlineLoginTest, ADrippingServiceEndsAtTheDeadlineAndOfflineStaysUsableMeanwhile)
{
  // The service sends a byte every 0.2 s: the transfer time-out never passes, the deadline does.
  s_service->use(QStringLiteral("drip"));
  // Well below the 10 s that logIn() waits, so the deadline ends this login and the warning can be
  // checked.
  online::setRequestDeadlineMs(1500);
  {
    UserInfo info;
    LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
    dialog.show();
    BoxResponder responder;
    logIn(dialog, QStringLiteral("alice"), QStringLiteral("secret"));
    EXPECT_EQ(responder.texts(), QStringList{ connectionFailed });
    EXPECT_TRUE(dialog.isVisible());
  }

  // With automatic login ticked, "离线模式" takes the user in while the login still waits.
  online::setRequestDeadlineMs(60000);
  UserInfo info;
  LoginDialog dialog(&info, nullptr, FakeKeyring::on(m_keyring));
  tick(dialog, "autoLogin", true);
  dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("alice"));
  dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("secret"));
  dialog.show();
  BoxResponder responder;
  auto* offline = dialog.findChild<QPushButton*>(QStringLiteral("offLine"));
  // Kept apart from the click because clicking a disabled button does nothing: if the test fails,
  // this tells a locked button from one that had no effect.
  bool offlineUsable = false;
  // Has to be scheduled before loginIfAutoLogin(), which does not return while it waits; the timer
  // fires from the events handled during that wait. With the dialog as context it would be dropped
  // if the dialog went first.
  QTimer::singleShot(300, &dialog, [&] {
    offlineUsable = offline->isEnabled();
    offline->click();
  });
  QElapsedTimer clock;
  clock.start();
  dialog.loginIfAutoLogin(); // returns once the look-up it waits for has ended
  EXPECT_LT(clock.elapsed(), 30000); // ended by the click, long before the deadline
  EXPECT_TRUE(offlineUsable);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(info.isEmpty());
  // A login given up in favour of offline use must not bring up the connection warning afterwards.
  EXPECT_TRUE(responder.texts().isEmpty());
}

TEST_F(OnlineLoginTest, ClosingDuringTheLookUpEndsTheLoginQuietly)
{
  s_service->use(QStringLiteral("hang"));
  UserInfo info;
  // On the heap because WA_DeleteOnClose makes Qt delete the dialog, which must not happen to one
  // on the stack. The QPointer turns null by itself when that is done.
  QPointer<LoginDialog> dialog = new LoginDialog(&info, nullptr, FakeKeyring::on(m_keyring));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  BoxResponder responder;
  dialog->findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("alice"));
  dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("secret"));
  // Closes the dialog from inside the click below, which handles events while it waits for the
  // reply.
  QTimer::singleShot(100, dialog.data(), [&] { dialog->close(); });
  QElapsedTimer clock;
  clock.start();
  // The click returns once the look-up it waits for has ended.
  dialog->findChild<QPushButton*>(QStringLiteral("login"))->click();
  // SetUp allows a transfer 3 s, so a return in under 2 s cannot come from that time-out.
  EXPECT_LT(clock.elapsed(), 2000); // the wait ended with the close, not the time-out
  EXPECT_TRUE(responder.texts().isEmpty());
  EXPECT_TRUE(info.isEmpty());
  // Qt defers the deletion to a later round of events, so they have to run before the pointer can
  // be null.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
}

TEST_F(LoginDialogTest, TheFirstStartAfterAnUpdateRemovesTheFilesItKeptAside)
{
  // The program's folder is the test's own: one listed file kept aside, and an unlisted one.
  const QDir folder(QCoreApplication::applicationDirPath());
  const QString keptAside = folder.filePath("uninst.exe.old");
  const QString unlisted = folder.filePath("notes.txt.old");
  // Empty files are enough, since only their existence is checked. The folder of the test program
  // has to be writable.
  for (const QString& path : { keptAside, unlisted }) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  UserInfo info;
  // The temporary dialog is destroyed at the end of the statement. An argument other than "update"
  // must leave the kept file alone.
  LoginDialog(&info, nullptr, FakeKeyring::on(m_keyring)).setArgument("reset");
  EXPECT_TRUE(QFileInfo::exists(keptAside));
  // Begins after the first dialog, so the line looked for below can come only from the run with
  // "update".
  const LogCapture log;
  LoginDialog(&info, nullptr, FakeKeyring::on(m_keyring)).setArgument("update");
  EXPECT_FALSE(QFileInfo::exists(keptAside));
  EXPECT_TRUE(log.lines().contains(QStringLiteral("过期文件清理完成")));
  // Succeeds only if the file still exists, so it proves that the unlisted file was spared and
  // also clears it from the program's folder.
  EXPECT_TRUE(QFile::remove(unlisted));
}
