/*
 * Tests the dialog that downloads the full installer, verifies its signature and starts it. Hooks
 * from an UpdateRecorder take the place of starting a program and quitting, so a test reads from
 * `started` and `quits` how far an attempt got. The local service supplies the installer and its
 * signature, intact or spoilt according to the scenario. As downloads and messages finish
 * asynchronously, most tests wait until the dialog has settled before they check that one message
 * or none was shown.
 */
#include "online/FixInstallDialog.h"
#include "online/HttpDownLoad.h"
#include "online/webService.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "BoxResponder.h"
#include "LocalWebService.h"
#include "UpdateRecorder.h"
#include "updateFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QNetworkReply>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

const QString transferFailed = QStringLiteral("文件传输中断，请检查网络连接");
const QString startFailed = QStringLiteral("安装程序启动失败");
const QByteArray installer("#!/bin/sh\ntouch \"$HOME/installed\"\n");

// Whether a download of `dialog` still runs, whose end could still report something.
bool downloading(const FixInstallDialog& dialog)
{
  const QList<HttpDownLoad*> downloads = dialog.findChildren<HttpDownLoad*>();
  return std::any_of(downloads.begin(), downloads.end(),
                     [](const HttpDownLoad* download) { return !download->reply()->isFinished(); });
}

// Waits for `done`, for the end of every download of `dialog` and for any message box to be
// answered, then delivers what is still queued: after that, nothing more can be shown.
bool waitUntilSettled(const FixInstallDialog& dialog, const std::function<bool()>& done)
{
  // `done` alone is not enough: a running download could still add a message, and an open box has
  // not been answered yet. Returns false if this state is not reached within 10000 ms.
  const bool settled = QTest::qWaitFor(
    [&] {
      return done() && !downloading(dialog) &&
             !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    },
    10000);
  QCoreApplication::sendPostedEvents();
  return settled;
}

class FixInstallDialogTest : public ::testing::Test
{
protected:
  // The files under the null name are what scenarios without their own get, such as "ok". Key and
  // signature are made once, so every test that passes this public key accepts the untouched
  // installer.
  static void SetUpTestSuite()
  {
    s_service = std::make_unique<LocalWebService>();
    s_key = std::make_unique<TestSigningKey>();
    s_service->putFile(QString(), "Setup.bin", installer);
    s_service->putFile(QString(), "Setup.bin.sig", s_key->sign(installer));
  }
  static void TearDownTestSuite()
  {
    s_service.reset();
    s_key.reset();
  }
  void SetUp() override
  {
    resources::registerResources();
    ASSERT_TRUE(s_service->isRunning());
    online::setTransferTimeoutMs(5000);
  }
  void TearDown() override { online::setTransferTimeoutMs(30000); }

  // Runs the reinstall against `scenario` until it started the installer or showed a message;
  // the texts of its messages.
  QStringList reinstall(const QString& scenario, const QByteArray& publicKey)
  {
    s_service->use(scenario);
    BoxResponder responder;
    FixInstallDialog dialog;
    dialog.setHooks(m_recorder.hooks(m_program.path(), publicKey));
    dialog.show();
    dialog.downloadFullPackage();
    // Whatever might still arrive late would show a second message.
    EXPECT_TRUE(waitUntilSettled(
      dialog, [&] { return !m_recorder.quits.isEmpty() || !responder.texts().isEmpty(); }));
    // Copied because the dialog is destroyed when this method returns.
    m_labelText = dialog.labelText();
    return responder.texts();
  }

  // Counts only GET requests, so a request by another method to the same address does not pass for
  // a download. The count covers the whole suite; callers compare two readings.
  static int installerDownloads()
  {
    int count = 0;
    for (const QJsonObject& request : s_service->requestsTo("files/Setup.bin"))
      count += request.value("method").toString() == "GET";
    return count;
  }

  static std::unique_ptr<LocalWebService> s_service;
  static std::unique_ptr<TestSigningKey> s_key;
  QTemporaryDir m_program;
  // Collects over all attempts of one test, so empty lists at its end hold for each attempt made
  // before.
  UpdateRecorder m_recorder;
  QString m_labelText;
};

std::unique_ptr<LocalWebService> FixInstallDialogTest::s_service;
std::unique_ptr<TestSigningKey> FixInstallDialogTest::s_key;

} // namespace

TEST_F(FixInstallDialogTest, ASignedInstallerIsStartedAndTheProgramEnds)
{
  EXPECT_EQ(reinstall("ok", s_key->publicKey()), QStringList());
  ASSERT_EQ(m_recorder.started.size(), 1);
  const QString path = m_recorder.started.first().first;
  EXPECT_TRUE(path.endsWith("/Sorvane_System_Setup.exe"));
  EXPECT_TRUE(m_recorder.started.first().second.isEmpty());
  EXPECT_EQ(readFile(path), installer);
  // The mask picks the execute bits and the write bits of group and others. Only the owner may
  // execute the file, and nobody else may change it before it starts.
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther |
                                             QFile::WriteGroup | QFile::WriteOther),
            QFile::ExeOwner);
  EXPECT_EQ(m_recorder.quits, QList<int>{ 0 });
  // The installer's folder outlives the program that started it.
  QDir(QFileInfo(path).absolutePath()).removeRecursively();
}

TEST_F(FixInstallDialogTest, AnInstallerWithoutAValidSignatureIsNeverStarted)
{
  // "touch" and "rm -f" are both five characters, so the size stays the same and only the
  // signature, made for the original bytes, gives the change away.
  QByteArray tampered = installer;
  tampered.replace("touch", "rm -f");
  s_service->putFile("tampered", "Setup.bin", tampered);
  s_service->putFile("tampered", "Setup.bin.sig", s_key->sign(installer));
  s_service->putFile("unsigned", "Setup.bin", installer);
  s_service->putFile("unsigned", "Setup.bin.sig", QByteArray());
  for (const char* scenario : { "tampered", "unsigned" })
    EXPECT_EQ(reinstall(scenario, s_key->publicKey()), QStringList{ startFailed }) << scenario;
  // File and signature match here, but they are checked against a key that did not sign them.
  const TestSigningKey otherKey;
  EXPECT_EQ(reinstall("ok", otherKey.publicKey()), QStringList{ startFailed });
  EXPECT_TRUE(m_recorder.started.isEmpty());
  EXPECT_TRUE(m_recorder.quits.isEmpty());
}

TEST_F(FixInstallDialogTest, TransferProblemsAreReportedOnceAndStartNothing)
{
  for (const char* scenario :
       { "no-length", "zero-length", "long-head", "cut", "pos-empty", "dir-empty" }) {
    const int downloadsBefore = installerDownloads();
    EXPECT_EQ(reinstall(scenario, s_key->publicKey()), QStringList{ transferFailed }) << scenario;
    EXPECT_EQ(m_labelText, QStringLiteral("网络连接失败")) << scenario;
    // Without a usable length nothing is fetched.
    const bool measured = QByteArray(scenario) == "long-head" || QByteArray(scenario) == "cut";
    // "long-head" and "cut" get as far as one GET; the other four scenarios fail earlier and must
    // add none.
    EXPECT_EQ(installerDownloads() - downloadsBefore, measured ? 1 : 0) << scenario;
  }
  EXPECT_TRUE(m_recorder.started.isEmpty());
  EXPECT_TRUE(m_recorder.quits.isEmpty());
}

// However the attempt ended, the dialog reads as failed: no bar left busy, full or part way,
// the failure in its label and a button that closes it; the button and Escape close it, so that
// the window deletes it.
TEST_F(FixInstallDialogTest, AFailureDropsTheBarAndOffersClosing)
{
  // One attempt fails with no service to reach, the other in the middle of the transfer. The flag
  // chooses how the dialog is closed afterwards: by its button or with Escape.
  const std::pair<QString, bool> cases[] = { { LocalWebService::closedPortBase(), true },
                                             { s_service->base("cut"), false } };
  for (const auto& [base, byButton] : cases) {
    SCOPED_TRACE(base.toStdString());
    platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"), base);
    BoxResponder responder(QMessageBox::Ok);
    // The dialog deletes itself on closing, and the QPointer then turns null, which is how the end
    // of the loop sees the deletion.
    QPointer<FixInstallDialog> dialog = new FixInstallDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHooks(m_recorder.hooks(m_program.path(), s_key->publicKey()));
    dialog->show();
    dialog->downloadFullPackage();
    ASSERT_TRUE(waitUntilSettled(*dialog, [&] { return !responder.texts().isEmpty(); }));
    // The failure alone must not close the dialog; the checks below also need it alive.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(responder.texts(), QStringList{ transferFailed });
    EXPECT_EQ(dialog->labelText(), QStringLiteral("网络连接失败"));
    EXPECT_FALSE(dialog->findChild<QProgressBar*>()->isVisible());
    auto* closeButton = dialog->findChild<QPushButton*>();
    ASSERT_NE(closeButton, nullptr);
    EXPECT_TRUE(closeButton->isVisible());
    EXPECT_EQ(closeButton->text(), QStringLiteral("关闭"));
    const QRect dialogArea = dialog->rect();
    EXPECT_TRUE(dialogArea.contains(closeButton->geometry())) << "the button fits the dialog";
    if (byButton)
      closeButton->click();
    else {
      // Escape reaches the window's shortcuts only while it is active.
      dialog->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      QTest::keyClick(dialog, Qt::Key_Escape);
    }
    // Waits with the event loop running, because WA_DeleteOnClose deletes the dialog through a
    // deferred event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
  }
  EXPECT_TRUE(m_recorder.started.isEmpty());
}

TEST_F(FixInstallDialogTest, ClosingAfterAFailureNeedsNoQuestion)
{
  s_service->use("dir-empty");
  BoxResponder responder(QMessageBox::Ok);
  FixInstallDialog dialog;
  dialog.setHooks(m_recorder.hooks(m_program.path(), s_key->publicKey()));
  dialog.show();
  dialog.downloadFullPackage();
  // A question on closing would be answered too, but would then show up as a second text in the
  // list below.
  EXPECT_TRUE(dialog.close());
  EXPECT_EQ(responder.texts(), QStringList{ transferFailed });
}

TEST_F(FixInstallDialogTest, ClosingDuringTheDownloadAsksFirst)
{
  s_service->use("ok");
  FixInstallDialog dialog;
  dialog.setHooks(m_recorder.hooks(m_program.path(), s_key->publicKey()));
  dialog.show();
  {
    BoxResponder no(QMessageBox::No);
    // close() returns false when the dialog refuses to close, here because the question was
    // answered with No.
    EXPECT_FALSE(dialog.close());
    EXPECT_EQ(no.texts(), QStringList{ QStringLiteral("是否取消下载?") });
  }
  BoxResponder yes(QMessageBox::Yes);
  EXPECT_TRUE(dialog.close());
  // Cancelled before it began, the download never starts; nothing of it is left to run.
  const int downloadsBefore = installerDownloads();
  // Called after the confirmed cancel to show that the dialog remembers it: no download object is
  // created and the service sees no further GET.
  dialog.downloadFullPackage();
  EXPECT_EQ(dialog.findChild<HttpDownLoad*>(), nullptr);
  EXPECT_EQ(installerDownloads(), downloadsBefore);
  EXPECT_TRUE(m_recorder.started.isEmpty());
}
