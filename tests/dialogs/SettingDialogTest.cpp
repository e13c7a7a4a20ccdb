/*
 * Drives the settings dialog through its child widgets, found by object name, and watches three
 * outputs: the stored settings, the signal for the gum options and the caller's user record. Each
 * test starts from an empty store and writes what it needs before building the dialog. Clicks that
 * open another modal window block until it closes, so a ModalResponder must exist before such a
 * click.
 */
#include "dialogs/SettingDialog.h"
#include "online/LoginDialog.h"
#include "platform/appSettings.h"
#include "platform/defaultUserFolder.h"
#include "resources/registerResources.h"

#include "ModalResponder.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Keys that signing out must not leave behind in the store.
const char* const storedNames[] = { "userDirPath",   "designRealTimeCal", "animRealTimeCal",
                                    "userPickPoint", "userName",          "saveString",
                                    "autoLogin" };

class SettingDialogTest : public ::testing::Test
{
protected:
  // The settings object is shared by the tests, so values left by one would change the defaults
  // seen by the next.
  void SetUp() override
  {
    resources::registerResources();
    platform::appSettings()->clear();
  }

  // A null text removes the key, which keeps "absent" apart from "stored but empty".
  static void store(const char* name, const char* text)
  {
    if (text)
      platform::appSettings()->setValue(QLatin1String(name), QString::fromUtf8(text));
    else
      platform::appSettings()->remove(QLatin1String(name));
  }
  // An absent key and an empty text both read as empty here; use contains() where the difference
  // matters.
  static QString stored(const char* name)
  {
    return platform::appSettings()->value(QLatin1String(name)).toString();
  }

  // A missing widget is reported by name, but null is still returned, because the fatal gtest
  // checks cannot be used in a function that returns a value.
  template<typename T>
  static T* child(const SettingDialog& dialog, const char* name)
  {
    auto* widget = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static QString text(const SettingDialog& dialog, const char* name)
  {
    return child<QLabel>(dialog, name)->text();
  }
};

// The email and address are left empty on purpose, so that the dialog has to show "-" for them.
UserInfo signedInUser()
{
  return { { "username", "doctor" }, { "realname", "张医生" }, { "phone", "13800000000" },
           { "email", "" },          { "hname", "口腔医院" },  { "haddress", "" } };
}

} // namespace

TEST_F(SettingDialogTest, WithoutStoredValuesShowsTheDefaultsAndWritesNothing)
{
  UserInfo user;
  const SettingDialog dialog(&user);
  EXPECT_EQ(dialog.windowTitle(), "偏好设置");
  EXPECT_EQ(dialog.size(), QSize(450, 550));
  // With no folder stored, the one shown is worked out from the program's own directory.
  EXPECT_EQ(text(dialog, "userDirPath"),
            platform::defaultUserFolder(QCoreApplication::applicationDirPath()));
  EXPECT_TRUE(child<QCheckBox>(dialog, "calDesignSurface")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(dialog, "calAnimationSurface")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(dialog, "usePickPoint")->isChecked());
  // Showing defaults must not store them.
  EXPECT_TRUE(platform::appSettings()->allKeys().isEmpty());
}

TEST_F(SettingDialogTest, StoredTextsTickTheBoxesByTheTruthRule)
{
  // Only "0" and "false" in either case shown count as false; an absent key, an empty text and
  // even "x" count as true. For the picking option, false selects the centre point.
  const struct
  {
    const char* stored;
    bool gumTicked;
    bool centrePoint;
  } cases[] = {
    { nullptr, true, false }, { "", true, false },      { "0", false, true },
    { "false", false, true }, { "FALSE", false, true }, { "1", true, false },
    { "true", true, false },  { "x", true, false },
  };
  for (const auto& c : cases) {
    const char* shown = c.stored ? c.stored : "(absent)";
    for (const char* name : { "designRealTimeCal", "animRealTimeCal", "userPickPoint" })
      store(name, c.stored);
    UserInfo user;
    const SettingDialog dialog(&user);
    EXPECT_EQ(child<QCheckBox>(dialog, "calDesignSurface")->isChecked(), c.gumTicked) << shown;
    EXPECT_EQ(child<QCheckBox>(dialog, "calAnimationSurface")->isChecked(), c.gumTicked) << shown;
    EXPECT_EQ(child<QRadioButton>(dialog, "useCenterPoint")->isChecked(), c.centrePoint) << shown;
    // The two radio buttons exclude each other, so this one must be the opposite.
    EXPECT_NE(child<QRadioButton>(dialog, "usePickPoint")->isChecked(), c.centrePoint) << shown;
    // Reading never rewrites what is stored.
    EXPECT_EQ(stored("designRealTimeCal"), QString::fromUtf8(c.stored ? c.stored : "")) << shown;
  }
}

TEST_F(SettingDialogTest, ControlsActAtOnce)
{
  store("userDirPath", "/stored/folder");
  UserInfo user;
  SettingDialog dialog(&user);
  EXPECT_EQ(text(dialog, "userDirPath"), "/stored/folder");
  QSignalSpy gum(&dialog, &SettingDialog::realCalSurface);

  // Nothing is stored for the boxes, so both start ticked and the first click on each unticks it.
  child<QCheckBox>(dialog, "calDesignSurface")->click();
  child<QCheckBox>(dialog, "calAnimationSurface")->click();
  child<QCheckBox>(dialog, "calAnimationSurface")->click();
  ASSERT_EQ(gum.count(), 3);
  // The arguments are the new tick and the surface, 0 for design and 1 for animation.
  EXPECT_EQ(gum.at(0), QVariantList({ false, 0 }));
  EXPECT_EQ(gum.at(1), QVariantList({ false, 1 }));
  EXPECT_EQ(gum.at(2), QVariantList({ true, 1 }));
  // The main window stores the gum options; the dialog only reports them.
  EXPECT_TRUE(stored("designRealTimeCal").isEmpty());
  EXPECT_TRUE(stored("animRealTimeCal").isEmpty());

  // Unlike the gum options, the picking choice is written by the dialog itself, at the click and
  // without a confirmation.
  child<QRadioButton>(dialog, "useCenterPoint")->click();
  EXPECT_EQ(stored("userPickPoint"), "0");
  child<QRadioButton>(dialog, "usePickPoint")->click();
  EXPECT_EQ(stored("userPickPoint"), "1");
}

TEST_F(SettingDialogTest, DisableOptionGreysOutOnlyTheNamedBoxAndKeepsItsTick)
{
  // Starts the design box unticked, against its default, so that a reset by disableOption would
  // show.
  store("designRealTimeCal", "0");
  // The name must match the box's object name exactly: a capital C, like an empty name, disables
  // nothing.
  const struct
  {
    const char* name;
    bool designEnabled;
    bool animationEnabled;
  } cases[] = {
    { "calDesignSurface", false, true },
    { "calAnimationSurface", true, false },
    { "CalDesignSurface", true, true },
    { "", true, true },
  };
  for (const auto& c : cases) {
    UserInfo user;
    SettingDialog dialog(&user);
    dialog.disableOption(QString::fromUtf8(c.name));
    auto* design = child<QCheckBox>(dialog, "calDesignSurface");
    EXPECT_EQ(design->isEnabled(), c.designEnabled) << c.name;
    EXPECT_EQ(child<QCheckBox>(dialog, "calAnimationSurface")->isEnabled(), c.animationEnabled)
      << c.name;
    EXPECT_FALSE(design->isChecked()) << c.name;
  }
}

TEST_F(SettingDialogTest, SigningOutEmptiesTheCallersRecord)
{
  // The dialog holds a pointer to this record, so the record is declared first and outlives it.
  UserInfo user = signedInUser();
  SettingDialog dialog(&user);
  EXPECT_EQ(text(dialog, "userName"), "您好！张医生");
  EXPECT_EQ(text(dialog, "phoneValue"), "13800000000");
  EXPECT_EQ(text(dialog, "emailValue"), "-");
  EXPECT_EQ(text(dialog, "hnameValue"), "口腔医院");
  EXPECT_EQ(text(dialog, "haddressValue"), "-");
  auto* button = child<QPushButton>(dialog, "signInOut");
  EXPECT_EQ(button->text(), "注销当前账号");

  button->click();
  // The dialog clears the caller's own record and not a copy, so the caller sees the sign-out
  // without asking.
  EXPECT_TRUE(user.isEmpty());
  EXPECT_EQ(text(dialog, "userName"), "您好！");
  for (const char* name : { "phoneValue", "emailValue", "hnameValue", "haddressValue" })
    EXPECT_EQ(text(dialog, name), "-") << name;
  EXPECT_EQ(button->text(), "点此登录系统");
  EXPECT_TRUE(button->styleSheet().contains("#393"));
  // The store was empty at the start, so this shows that signing out writes none of these keys.
  for (const char* name : storedNames)
    EXPECT_FALSE(platform::appSettings()->contains(QLatin1String(name))) << name;
}

TEST_F(SettingDialogTest, SigningInOfflineLeavesTheDialogSignedOut)
{
  UserInfo user;
  SettingDialog dialog(&user);
  auto* button = child<QPushButton>(dialog, "signInOut");
  EXPECT_EQ(button->text(), "点此登录系统");
  // The click below does not return until the login window closes; the responder's timer presses
  // the offline button from inside that window's event loop.
  ModalResponder<LoginDialog> responder(
    [](LoginDialog* login) { login->findChild<QPushButton*>(QStringLiteral("offLine"))->click(); });
  button->click();
  // One answer means that the login window opened once and did not come back.
  EXPECT_EQ(responder.answered(), 1);
  EXPECT_TRUE(user.isEmpty());
  EXPECT_EQ(button->text(), "点此登录系统");
}

TEST_F(SettingDialogTest, ChosenFolderIsShownAndStoredAndCancelChangesNothing)
{
  QTemporaryDir chosen;
  ASSERT_TRUE(chosen.isValid());
  UserInfo user;
  SettingDialog dialog(&user);
  const QString before = text(dialog, "userDirPath");

  {
    // The block ends this responder's life before the next one starts; with both timers running,
    // the second chooser could be cancelled as well.
    ModalResponder<QFileDialog> cancel([](QFileDialog* chooser) { chooser->reject(); });
    child<QPushButton>(dialog, "changeUserDir")->click();
    ASSERT_EQ(cancel.answered(), 1);
  }
  EXPECT_EQ(text(dialog, "userDirPath"), before);
  EXPECT_FALSE(platform::appSettings()->contains(QStringLiteral("userDirPath")));

  ModalResponder<QFileDialog> choose([&chosen](QFileDialog* chooser) {
    EXPECT_EQ(chooser->windowTitle(), "请选择文件夹");
    chooser->setDirectory(chosen.path());
    // QFileDialog declares accept() protected while QDialog has it public; the call is virtual, so
    // the cast changes the access and not the function that runs.
    static_cast<QDialog*>(chooser)->accept(); // runs the file dialog's own accept
  });
  child<QPushButton>(dialog, "changeUserDir")->click();
  ASSERT_EQ(choose.answered(), 1);
  EXPECT_EQ(text(dialog, "userDirPath"), chosen.path());
  EXPECT_EQ(stored("userDirPath"), chosen.path());
}

// The folder shown is handed to the desktop as a file, whatever its name holds; where nothing
// takes it (no file manager), the user is told so rather than left waiting for a window.
TEST_F(SettingDialogTest, OpeningTheFolderHandsItToTheDesktopOrSaysNothingTookIt)
{
  // A space, Chinese letters, "#" and "%" have to survive the way through a URL: parsed as URL
  // text, "#" would start a fragment and "%" an escape.
  const QString folder = QStringLiteral("/病例 文件夹/#1 100%");
  store("userDirPath", folder.toUtf8().constData());
  for (const bool taken : { true, false }) {
    SCOPED_TRACE(taken ? "taken" : "refused");
    UserInfo user;
    SettingDialog dialog(&user);
    QStringList handed;
    // Replaces the call to the desktop, so no file manager opens; the value returned says whether
    // something took the folder.
    dialog.setUrlOpener([&](const QUrl& url) {
      handed << url.toLocalFile();
      return taken;
    });
    QStringList shown;
    ModalResponder<QMessageBox> responder([&shown](QMessageBox* box) {
      shown << box->windowTitle() + QLatin1Char('|') + box->text();
      box->button(QMessageBox::Ok)->click();
    });
    child<QPushButton>(dialog, "openUserDir")->click();
    EXPECT_EQ(handed, QStringList{ folder });
    // The message box appears on refusal alone; a box after success would be recorded as well and
    // fail the comparison.
    EXPECT_EQ(shown,
              taken ? QStringList() : QStringList{ QStringLiteral("错误|无法调用默认文件管理器") });
  }
}
