// The settings reset from the Help menu. One test in its own program, so no second copy of this
// program runs meanwhile: the reset refuses while one does.
#include "app/MainWindow.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "BoxResponder.h"
#include "FakeKeyring.h"
#include "RecordingPrompts.h"
#include "StubCaseSink.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using Button = QMessageBox::StandardButton;

// The keys a confirmed reset must remove; serviceBaseUrl is left out because it has to survive.
const QStringList resetValues = {
  "animRealTimeCal",     "autoLogin",       "designRealTimeCal", "passWord",
  "saveString",          "userDirPath",     "userName",          "userPickPoint",
  "recentlyOpenedFiles", "attachKeepScale", "attachPreview",
};

void storeEveryValue()
{
  const auto settings = platform::appSettings();
  for (const QString& name : resetValues)
    settings->setValue(name, QStringLiteral("1"));
  settings->setValue(QStringLiteral("serviceBaseUrl"), QStringLiteral("http://127.0.0.1:1/x/"));
}

// Returns key names, not their values, so comparing two results shows keys added or removed but
// not changed contents.
QStringList storedValues()
{
  return platform::appSettings()->allKeys();
}

} // namespace

// Triggers the same action four times, each time clearing one obstacle: another running copy,
// unsaved changes, the answer No, and finally Yes. The first three must leave settings, password
// and data alone for the last to have something to remove.
TEST(SettingsResetTest, ResetRemovesSettingsPasswordAndDataOnlyWhenAloneUnmodifiedAndConfirmed)
{
  resources::registerResources();
  storeEveryValue();
  const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  ASSERT_TRUE(QDir().mkpath(dataFolder));
  // A file inside makes the folder non-empty, so removing it later has to take the contents along.
  QFile record(dataFolder + QStringLiteral("/2024-03-05-07-08-09.dmp"));
  ASSERT_TRUE(record.open(QIODevice::WriteOnly));
  record.close();

  MainWindow window({});
  auto sinkOwned = std::make_unique<StubCaseSink>(true, false);
  // The window takes ownership below; this pointer lets the test switch the modified state between
  // triggers.
  StubCaseSink* sink = sinkOwned.get();
  window.setCaseSceneSink(std::move(sinkOwned));
  auto promptsOwned = std::make_unique<RecordingPrompts>();
  RecordingPrompts* prompts = promptsOwned.get();
  window.setUserPrompts(std::move(promptsOwned));
  FakeKeyringStore keyring{ QStringLiteral("secret") };
  window.setPasswordKeyring(FakeKeyring::on(keyring));
  QAction* reset = window.findChild<QAction*>(QStringLiteral("actionReset"));
  ASSERT_TRUE(reset);
  const QStringList before = storedValues();

  // Another copy of this program runs: the user is warned and nothing else happens.
  {
    QTemporaryDir dir;
    // The twin carries this program's own file name, so a sleeping process passes for a second
    // copy; 30 seconds outlasts the trigger.
    const QString twin =
      dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), twin));
    QProcess other;
    other.start(twin, { QStringLiteral("30") });
    ASSERT_TRUE(other.waitForStarted());
    // This message is caught by the responder, not by the recording prompts, whose list must stay
    // empty.
    BoxResponder responder;
    reset->trigger();
    ASSERT_EQ(responder.texts().size(), 1);
    EXPECT_TRUE(responder.texts().first().contains(QStringLiteral("检测到多个进程实例")));
    EXPECT_TRUE(prompts->shown.isEmpty());
    other.kill();
    // Waits until the twin is gone, or the next trigger could still meet it and stop at the same
    // message.
    other.waitForFinished();
  }

  sink->modified = true;
  reset->trigger();
  EXPECT_EQ(prompts->shown, QStringList{ QStringLiteral(
                              "警告|文件更改未保存，重置软件将导致数据丢失，请先保存文件") });

  sink->modified = false;
  // The list accumulates, so the earlier warning has to go before the check that nothing new was
  // shown.
  prompts->shown.clear();
  {
    BoxResponder responder(Button::No);
    reset->trigger();
    ASSERT_EQ(responder.texts().size(), 1);
    EXPECT_TRUE(responder.texts().first().contains(QStringLiteral("* 恢复软件到默认设置<br/>")));
  }
  EXPECT_TRUE(prompts->shown.isEmpty());
  // Answering No keeps the same keys, the password and the record.
  EXPECT_EQ(storedValues(), before);
  EXPECT_EQ(keyring.password, QStringLiteral("secret"));
  EXPECT_TRUE(record.exists());

  // Yes: everything goes, even though this test's program cannot be restarted.
  {
    BoxResponder responder(Button::Yes);
    reset->trigger();
  }
  // Of the twelve keys stored at the start, eleven are gone and one is left.
  EXPECT_EQ(storedValues(), QStringList{ QStringLiteral("serviceBaseUrl") });
  EXPECT_FALSE(keyring.password.has_value());
  EXPECT_TRUE(window.recentFiles().isEmpty());
  // The folder itself must be gone, not just the record in it.
  EXPECT_FALSE(QFileInfo::exists(dataFolder));
}
