/*
 * Drives UpdateDialog against a local web service and compares its page, signals and messages, the
 * files of a temporary program folder and the processes it asked to start with what each scenario
 * should give. open() selects a scenario and ties a new dialog to the recorder, check() and
 * apply() run the event loop until an outcome shows, and the tests then read the dialog, the
 * folder and the recorder. The service and the signing key are shared by the whole suite, while
 * the folder, recorder and dialog are new for each test. Timeouts changed by a test hold beyond
 * it, so TearDown sets them again.
 */
#include "online/UpdateDialog.h"
#include "online/FixInstallDialog.h"
#include "online/updateInstallation.h"
#include "online/webService.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "BoxResponder.h"
#include "LocalWebService.h"
#include "UpdateRecorder.h"
#include "updateFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <malloc.h>

namespace {

// QDesktopServices calls its handler by slot name, so this has to be a QObject with a real slot.
// Being defined in a .cpp file, it also needs the .moc include at the end.
class UrlRecorder : public QObject
{
  Q_OBJECT

public:
  QList<QUrl> opened;

public slots:
  void open(const QUrl& url) { opened << url; }
};

const QString failureText = QStringLiteral("网络连接失败，请稍候重试！");
const QString checkFailedText = QStringLiteral("更新文件校验失败");
const QString applyFailedText = QStringLiteral("更新文件应用失败");
// The two contents differ, so reading the program file back tells whether an update was installed.
const QByteArray oldProgram("old program");
const QByteArray newProgram("new program");

class UpdateDialogTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // Freed memory is overwritten: whatever a reply or download still touches after it was
    // released fails at once instead of now and then.
    mallopt(M_PERTURB, 0xa5);
    // Both objects must exist before offerPackage(), which signs with the key and stores the
    // result in the service.
    s_service = std::make_unique<LocalWebService>();
    s_key = std::make_unique<TestSigningKey>();
    // The package every scenario offers unless it has its own: a new program and uninstaller.
    offerPackage(QString(), goodPackage());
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
    // Shorter than the 8 and 10 second waits of check() and apply(), so that a stalled transfer
    // can fail before the test gives up waiting.
    online::setTransferTimeoutMs(5000);
    writeFile(m_install.filePath("sorvane"), oldProgram);
    QFile::setPermissions(m_install.filePath("sorvane"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(m_install.filePath("uninst.exe"), "old uninstaller");
    // Not part of goodPackage(); folder snapshots cover it along with the files an update
    // replaces.
    writeFile(m_install.filePath("sorvanesystem_manual.pdf"), "manual");
  }
  void TearDown() override
  {
    // These settings belong to no dialog, so a value shortened by one test would otherwise carry
    // over into the next.
    online::setTransferTimeoutMs(30000);
    online::setRequestDeadlineMs(60000);
    // The pointer is null when the dialog has already deleted itself, and deleting null does
    // nothing. The dialog has to go here, before the members are destroyed, because its hooks hold
    // a pointer to m_recorder.
    delete m_dialog;
  }

  static QByteArray goodPackage()
  {
    ZipEntry program{ "sorvane", newProgram };
    // The archive entry carries the execute bit, which the install test looks for on the replaced
    // program.
    program.permissions |= QFile::ExeOwner;
    return makeZip(withChecksums({ program, { "uninst.exe", "new uninstaller" } }));
  }
  static void offerPackage(const QString& scenario, const QByteArray& zip)
  {
    s_service->putFile(scenario, "Update.zip", zip);
    // The signature covers the exact bytes of the archive, so a changed archive needs a new call
    // or a deliberately stale signature.
    s_service->putFile(scenario, "Update.zip.sig", s_key->sign(zip));
  }

  // Does not delete the dialog of an earlier call: m_dialog simply moves on to the new one, so a
  // test that opens several must delete or close each first. The returned pointer is plain; after
  // the event loop has run, use m_dialog, which turns null when the dialog is gone.
  UpdateDialog* open(int page, const QString& scenario)
  {
    s_service->use(scenario);
    m_dialog = new UpdateDialog(page);
    m_dialog->setHooks(m_recorder.hooks(m_install.path(), s_key->publicKey()));
    return m_dialog;
  }
  // Runs a check against `scenario`; the results it signalled.
  QList<bool> check(const QString& scenario, int expectedPage)
  {
    UpdateDialog* dialog = open(CheckingPage, scenario);
    // The spy is connected before the check starts, so a result signalled straight away is not
    // missed.
    QSignalSpy results(dialog, &UpdateDialog::checkUpdateFinished);
    dialog->show();
    dialog->checkUpdate();
    // Both the page and a result are required. A failing check ends on CheckingPage, where the
    // dialog also starts, so the page alone would satisfy the wait before anything had happened.
    EXPECT_TRUE(QTest::qWaitFor(
      [&] { return m_dialog && m_dialog->currentPage() == expectedPage && !results.isEmpty(); },
      8000))
      << scenario.toStdString();
    // All results so far are returned, not just the last, so a check that signals twice does not
    // compare equal to a list of one.
    QList<bool> signalled;
    for (const QList<QVariant>& result : results)
      signalled << result.at(0).toBool();
    return signalled;
  }
  // Fetches and installs the package of `scenario`; the texts of the messages shown.
  QStringList apply(const QString& scenario)
  {
    // Created before the download starts, so that it is in place for the first message box.
    BoxResponder responder;
    UpdateDialog* dialog = open(ApplyUpdatePage, scenario);
    dialog->show();
    dialog->downloadUpdate();
    // An update can end in three ways: the dialog deletes itself after a refusal, the program is
    // told to quit after an install, or the page changes after a failed download. The null test
    // comes first because the last condition dereferences m_dialog. Quits recorded by an earlier
    // call would end this wait at once, so the loops over apply() use scenarios that do not quit.
    EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return !m_dialog || !m_recorder.quits.isEmpty() ||
               m_dialog->currentPage() != ApplyUpdatePage;
      },
      10000));
    return responder.texts();
  }
  template<typename T>
  T* child(const char* name) const
  {
    // Gives null unless both the type and the object name match; m_dialog itself must still exist.
    return m_dialog->findChild<T*>(QLatin1String(name));
  }

  static std::unique_ptr<LocalWebService> s_service;
  static std::unique_ptr<TestSigningKey> s_key;
  QTemporaryDir m_install;
  UpdateRecorder m_recorder;
  QPointer<UpdateDialog> m_dialog;
};

std::unique_ptr<LocalWebService> UpdateDialogTest::s_service;
std::unique_ptr<TestSigningKey> UpdateDialogTest::s_key;

} // namespace

TEST_F(UpdateDialogTest, EqualVersionsAreUpToDate)
{
  // The signalled value tells whether a newer version was found, so equal versions give false.
  EXPECT_EQ(check("ok", LatestPage), QList<bool>{ false });
  EXPECT_EQ(child<QLabel>("latestVersion")->text(), QStringLiteral("当前版本：2.8.0"));
}

TEST_F(UpdateDialogTest, ANewerVersionShowsItsNotes)
{
  EXPECT_EQ(check("newer", NeedUpdatePage), QList<bool>{ true });
  EXPECT_TRUE(
    child<QTextBrowser>("updateLog")->toPlainText().contains("更新说明：修复了若干问题。"));
  EXPECT_FALSE(m_dialog->fullUpdate());
  EXPECT_EQ(s_service->requestsTo("svc/log.php").size(), 1);
}

TEST_F(UpdateDialogTest, ATooLargeJumpAsksForTheFullInstaller)
{
  EXPECT_EQ(check("full", NeedUpdatePage), QList<bool>{ true });
  EXPECT_TRUE(m_dialog->fullUpdate());
}

TEST_F(UpdateDialogTest, EveryDeadEndOfTheCheckShowsTheFailure)
{
  // Answers that do not end by themselves have to be given up within the 8 seconds that check()
  // waits; 2 seconds leaves room for that.
  online::setRequestDeadlineMs(2000);
  // The last four are hostile: a manifest nested 30,000 deep, one announcing 300 MB, one that
  // never ends, and a directory answer that drips a byte at a time.
  for (const char* scenario : { "dir-empty", "pos-empty", "wrong-root", "dir500", "deep-xml",
                                "huge-manifest", "endless", "drip" }) {
    EXPECT_EQ(check(scenario, CheckingPage), QList<bool>{ false }) << scenario;
    EXPECT_EQ(child<QLabel>("updateInfo")->text(), failureText) << scenario;
    delete m_dialog;
  }
  // A refused connection is tried without open(), since no scenario is to answer. The address is
  // replaced before checkUpdate() so that the check goes to the closed port.
  online::setTransferTimeoutMs(1000);
  m_dialog = new UpdateDialog(CheckingPage);
  platform::appSettings()->setValue("serviceBaseUrl", LocalWebService::closedPortBase());
  QSignalSpy results(m_dialog, &UpdateDialog::checkUpdateFinished);
  m_dialog->checkUpdate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, 5000));
  EXPECT_EQ(child<QLabel>("updateInfo")->text(), failureText);
}

TEST_F(UpdateDialogTest, NotesBeyondTheirBoundsEndTheCheckAsAFailure)
{
  online::setRequestDeadlineMs(2000);
  // check() is not used here: it returns at the first result on CheckingPage, which could come
  // before the notes have failed. This check signals twice, and the second result is the one that
  // must be false.
  UpdateDialog* dialog = open(CheckingPage, "huge-notes");
  QSignalSpy results(dialog, &UpdateDialog::checkUpdateFinished);
  dialog->show();
  dialog->checkUpdate();
  // Has to be an ASSERT, because results.at(1) below is out of range with fewer than two results.
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 8000));
  EXPECT_FALSE(results.at(1).at(0).toBool());
  ASSERT_TRUE(m_dialog);
  EXPECT_EQ(m_dialog->currentPage(), CheckingPage);
  EXPECT_EQ(child<QLabel>("updateInfo")->text(), failureText);
}

TEST_F(UpdateDialogTest, HistoryPageAndItsLink)
{
  UpdateDialog* dialog = open(HistoryPage, "ok");
  // The call returns its verdict directly, so the page can be examined without waiting.
  ASSERT_TRUE(dialog->showUpdateHistory());
  EXPECT_EQ(dialog->currentPage(), HistoryPage);
  EXPECT_EQ(dialog->size(), QSize(550, 716));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("更新记录"));
  EXPECT_TRUE(child<QTextBrowser>("versionHistory")->toPlainText().contains("修复 若干 问题"));
  EXPECT_TRUE(child<QLabel>("fullHistory")
                ->text()
                .contains(s_service->base("ok") + QStringLiteral("svc/history.php?pos=all")));

  // Links of the service's pages leave for the browser only when they are web addresses.
  UrlRecorder browser;
  // The file scheme gets a handler too, so that a local link that slipped through would be
  // recorded and fail the comparison instead of opening something. Handlers are global to the
  // process and are removed before the recorder goes out of scope.
  QDesktopServices::setUrlHandler("http", &browser, "open");
  QDesktopServices::setUrlHandler("file", &browser, "open");
  child<QTextBrowser>("versionHistory")->anchorClicked(QUrl("file:///etc/passwd"));
  child<QLabel>("fullHistory")->linkActivated(s_service->base("ok") + "svc/history.php?pos=all");
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(browser.opened, QList<QUrl>{ QUrl(s_service->base("ok") + "svc/history.php?pos=all") });
}

TEST_F(UpdateDialogTest, MissingHistoryFailsAndTheHistoryButtonShowsIt)
{
  EXPECT_FALSE(open(HistoryPage, "history-empty")->showUpdateHistory());
  delete m_dialog;
  // Nor is a page too long, or with tables nested too deep, to lay out in a moment.
  for (const char* scenario : { "huge-history", "deep-history" }) {
    EXPECT_FALSE(open(HistoryPage, scenario)->showUpdateHistory()) << scenario;
    delete m_dialog;
  }
  check("ok", LatestPage);
  // The scenario changes after the check has succeeded, so the same dialog reaches LatestPage
  // first and meets the missing history when the button is clicked.
  s_service->use("history-empty");
  child<QPushButton>("viewHistory")->click();
  EXPECT_EQ(m_dialog->currentPage(), CheckingPage);
  EXPECT_EQ(child<QLabel>("updateInfo")->text(), failureText);
}

TEST_F(UpdateDialogTest, ClosingIsRefusedOnlyWhileApplying)
{
  UpdateDialog* dialog = open(ApplyUpdatePage, "ok");
  dialog->show();
  // No download has been started, so it is the page shown that makes close() refuse. Moving the
  // stack to LatestPage is enough to allow it.
  EXPECT_FALSE(dialog->close());
  child<QStackedWidget>("stackedWidget")->setCurrentIndex(LatestPage);
  EXPECT_TRUE(dialog->close());
  // The dialog is deleted some time after close() returns, hence the wait for the pointer to turn
  // null.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialog; }, 2000));
}

TEST_F(UpdateDialogTest, ASignedPackageIsInstalledAndTheProgramRestartsWithUpdate)
{
  EXPECT_EQ(apply("ok"), QStringList());
  EXPECT_EQ(readFile(m_install.filePath("sorvane")), newProgram);
  EXPECT_TRUE(QFileInfo(m_install.filePath("sorvane")).isExecutable());
  EXPECT_EQ(readFile(m_install.filePath("uninst.exe")), "new uninstaller");
  // An update installed by the dialog itself keeps the previous program beside the new one; the
  // administrator step leaves no such copy.
  EXPECT_EQ(readFile(m_install.filePath("sorvane.old")), oldProgram);
  EXPECT_FALSE(QFileInfo::exists(m_install.filePath("sorvane.md5")));
  EXPECT_EQ(m_recorder.started, (QList<QPair<QString, QStringList>>{
                                  { m_install.filePath("sorvane"), { "update" } } }));
  EXPECT_EQ(m_recorder.quits, QList<int>{ 0 });
}

TEST_F(UpdateDialogTest, RefusedPackagesLeaveTheInstallationUntouched)
{
  const QByteArray good = goodPackage();
  QByteArray tampered = good;
  // Flips the lowest bit of the middle byte, for example 0x50 to 0x51. The length stays the same,
  // so the signature of the good package is what no longer fits.
  tampered[tampered.size() / 2] = static_cast<char>(tampered.at(tampered.size() / 2) ^ 1);
  // This archive and the next two are offered with a valid signature of their own, so they must be
  // refused for their contents: a path leaving the folder, a wrong checksum and a link.
  const QByteArray slip =
    makeZip(withChecksums({ { "sorvane", newProgram }, { "../escaped.txt", "outside" } }));
  const QByteArray badChecksum =
    makeZip({ { "sorvane", newProgram }, { "sorvane.md5", md5Hex("something else") } });
  const QByteArray linked = makeZip(withChecksums({ { "sorvane", newProgram } }) +
                                    QList<ZipEntry>{ { "lib", "/etc", true } });

  s_service->putFile("tampered", "Update.zip", tampered);
  s_service->putFile("tampered", "Update.zip.sig", s_key->sign(good));
  s_service->putFile("unsigned", "Update.zip", good);
  offerPackage("slip", slip);
  offerPackage("bad-md5", badChecksum);
  offerPackage("linked", linked);
  // The signature made with this key is well formed, but the dialog checks against the public key
  // of s_key.
  const TestSigningKey otherKey;
  s_service->putFile("other-key", "Update.zip", good);
  s_service->putFile("other-key", "Update.zip.sig", otherKey.sign(good));

  // Taken once for all scenarios, so anything a refused package leaves behind also fails the
  // comparisons after it.
  const auto before = folderSnapshot(m_install.path());
  for (const char* scenario :
       { "tampered", "unsigned", "other-key", "slip", "bad-md5", "linked" }) {
    EXPECT_EQ(apply(scenario), QStringList{ checkFailedText }) << scenario;
    EXPECT_FALSE(m_dialog) << scenario;
    EXPECT_EQ(folderSnapshot(m_install.path()), before) << scenario;
    EXPECT_TRUE(m_recorder.quits.isEmpty()) << scenario;
    EXPECT_TRUE(m_recorder.started.isEmpty()) << scenario;
  }
  // The place where "../escaped.txt" would land if joined to the program folder: right beside it.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_install.path()).dir().filePath("escaped.txt")));
}

TEST_F(UpdateDialogTest, DownloadProblemsShowTheFailureAndInstallNothing)
{
  const auto before = folderSnapshot(m_install.path());
  for (const char* scenario : { "no-length", "zero-length", "long-head", "cut", "pos-empty" }) {
    // No message box is expected here: a failed download is reported on the dialog's own page,
    // unlike a refused package.
    EXPECT_EQ(apply(scenario), QStringList()) << scenario;
    ASSERT_TRUE(m_dialog) << scenario;
    EXPECT_EQ(m_dialog->currentPage(), CheckingPage) << scenario;
    EXPECT_EQ(child<QLabel>("updateInfo")->text(), failureText) << scenario;
    EXPECT_EQ(folderSnapshot(m_install.path()), before) << scenario;
    // Closing the failure display leaves the program running.
    EXPECT_TRUE(m_dialog->close());
    EXPECT_TRUE(m_recorder.quits.isEmpty()) << scenario;
  }
}

TEST_F(UpdateDialogTest, StartingAnUpdateInstallsItHereOrThroughTheAdministratorStep)
{
  struct Case
  {
    const char* what;
    bool writable;
    // The exit status of the administrator step; -1: the step itself runs.
    int stepStatus;
    bool startSucceeds;
    // Also decides whether a start of the program is expected. In "restart fails" the files are
    // replaced and the start is recorded, but it returns false, so there is a message and no quit.
    bool installed;
    QList<int> quits;
    QStringList messages;
  };
  const QString program = m_install.filePath("sorvane");
  const QString cannotStart = QStringLiteral("无法启动更新程序，请尝试修复安装以解决此问题");
  const QString declined = QStringLiteral("无法执行更新请求，请稍候再次尝试");
  const QList<Case> cases = {
    { "writable folder", true, 0, true, true, { 0 }, {} },
    { "restart fails", true, 0, false, true, {}, { applyFailedText } },
    { "administrator step", false, -1, true, true, { 0 }, {} },
    { "declined", false, online::elevationDeclined, true, false, {}, { declined } },
    { "unavailable", false, online::elevationUnavailable, true, false, {}, { cannotStart } },
    { "refused by the step", false, online::updateRefusedStatus, true, false, {},
      { checkFailedText } },
    { "failed in the step", false, online::updateFailedStatus, true, false, {},
      { applyFailedText } },
  };
  for (const Case& c : cases) {
    // An earlier case may have installed the new program, so the old one is put back first.
    writeFile(program, oldProgram);
    // Clears the lists and flags of the previous case. The recorder stays at the same address, and
    // the hooks read its members when called, so the values set below take effect.
    m_recorder = UpdateRecorder();
    m_recorder.folderWritable = c.writable;
    m_recorder.startSucceeds = c.startSucceeds;
    bool packageHandedOver = false;
    m_recorder.administratorStep = [&](const QStringList& arguments) {
      // The package the user's process fetched and checked, its signature beside it.
      const QString package = arguments.value(2);
      // The size is tested before at() is used, while value(2) above gives an empty string for a
      // short list. The result is noted before any status is returned, so declined cases check the
      // handover too.
      packageHandedOver = arguments.size() == 3 && arguments.at(0) == program &&
                          arguments.at(1) == "applyupdate" && QFileInfo(package).isFile() &&
                          QFileInfo(online::signatureFileOf(package)).isFile();
      if (c.stepStatus >= 0)
        return c.stepStatus;
      return online::installUpdatePackage(package, m_install.path(), s_key->publicKey()) ==
                 online::UpdateInstallation::Installed
               ? 0
               : online::updateFailedStatus;
    };
    check("newer", NeedUpdatePage);
    BoxResponder responder;
    child<QPushButton>("startUpdate")->click();
    // A finished update records a quit and a failed one shows a message; waiting for either covers
    // all the cases.
    ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !m_recorder.quits.isEmpty() || !responder.texts().isEmpty(); }, 10000))
      << c.what;
    EXPECT_EQ(m_recorder.elevated.size(), c.writable ? 0 : 1) << c.what;
    EXPECT_EQ(packageHandedOver, !c.writable) << c.what;
    EXPECT_EQ(readFile(program), c.installed ? newProgram : oldProgram) << c.what;
    const QList<QPair<QString, QStringList>> restart = { { program, { "update" } } };
    EXPECT_EQ(m_recorder.started, c.installed ? restart : decltype(restart)()) << c.what;
    EXPECT_EQ(m_recorder.quits, c.quits) << c.what;
    EXPECT_EQ(responder.texts(), c.messages) << c.what;
    delete m_dialog;
  }
}

TEST_F(UpdateDialogTest, NoUpdateStartsBesideAnotherInstanceOrUnsavedChanges)
{
  m_recorder.otherInstance = true;
  check("newer", NeedUpdatePage);
  child<QPushButton>("startUpdate")->click();
  delete m_dialog;
  m_recorder.otherInstance = false;
  m_recorder.unsaved = true;
  check("newer", NeedUpdatePage);
  BoxResponder responder;
  child<QPushButton>("startUpdate")->click();
  EXPECT_EQ(responder.texts(),
            QStringList{ QStringLiteral("文件更改未保存，升级程序将导致数据丢失，请先保存文件") });
  // The recorder was not reset between the two halves, so these checks cover the click beside
  // another instance as well as the one with unsaved changes.
  EXPECT_TRUE(m_recorder.started.isEmpty());
  EXPECT_TRUE(m_recorder.elevated.isEmpty());
  EXPECT_TRUE(m_recorder.quits.isEmpty());
}

TEST_F(UpdateDialogTest, ATooLargeJumpStartsTheSignedFullInstaller)
{
  const QByteArray installer("#!/bin/sh\necho installed\n");
  s_service->putFile("full", "Setup.bin", installer);
  s_service->putFile("full", "Setup.bin.sig", s_key->sign(installer));
  QWidget parent;
  check("full", NeedUpdatePage);
  // The full-update dialog is looked up below as a descendant of this parent. Passing the flags
  // keeps the dialog a window of its own, since setParent() with a parent alone would embed it.
  // The parent deletes the dialog at the end of the test, which leaves m_dialog null for TearDown.
  m_dialog->setParent(&parent, m_dialog->windowFlags());
  child<QPushButton>("startUpdate")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_recorder.quits.isEmpty(); }, 10000));
  auto* reinstall = parent.findChild<FixInstallDialog*>();
  ASSERT_TRUE(reinstall);
  EXPECT_EQ(reinstall->windowTitle(), QStringLiteral("完整更新"));
  EXPECT_EQ(reinstall->labelText(), QStringLiteral("正在下载更新文件，请耐心等待……"));
  ASSERT_EQ(m_recorder.started.size(), 1);
  EXPECT_TRUE(m_recorder.started.first().first.endsWith("/Sorvane_System_Setup.exe"));
  EXPECT_TRUE(m_recorder.started.first().second.isEmpty());
  EXPECT_EQ(m_recorder.quits, QList<int>{ 0 });
  // The downloaded installer lies outside the folders that the fixture removes, so its folder is
  // deleted here.
  QDir(QFileInfo(m_recorder.started.first().first).absolutePath()).removeRecursively();
  QPointer<FixInstallDialog> closed(reinstall);
  BoxResponder cancelDownload(QMessageBox::Yes);
  reinstall->close();
  // Deferred deletion normally waits for the event loop. Sending those events by hand carries it
  // out now, so the pointer below is null if the dialog asked to be deleted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(closed) << "a closed full-update dialog stays behind in the window";
}

#include "UpdateDialogTest.moc"
