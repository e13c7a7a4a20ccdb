// The program as a user installs it: the build installed into a staging folder, started from
// there on the tests' X server, and updated there from the local service.
#include "app/MainWindow.h"
#include "online/UpdateDialog.h"
#include "online/updateFiles.h"
#include "online/updateVersions.h"
#include "online/webService.h"
#include "resources/registerResources.h"

#include "LocalWebService.h"
#include "UpdateRecorder.h"
#include "updateFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Xlib's macros would clash with the names above.
#include "XDisplay.h"
#include <X11/keysym.h>

namespace {

constexpr int installTimeoutMs = 120000;
constexpr int startTimeoutMs = 60000;

class InstalledProgramTest : public ::testing::Test
{
protected:
  // Installed once per test program: every test here works on its own copy of the stage.
  static void SetUpTestSuite()
  {
    s_stage = std::make_unique<QTemporaryDir>();
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), s_stage->path());
    install.setProcessEnvironment(environment);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND),
                  { QStringLiteral("--install"), QStringLiteral(BUILD_FOLDER) });
    s_installed = install.waitForFinished(installTimeoutMs) &&
                  install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    s_installLog = install.readAll();
  }
  static void TearDownTestSuite() { s_stage.reset(); }

  void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

  static QString stagedPath(const QString& installedPath) { return s_stage->path() + installedPath; }
  static QString programFolder() { return stagedPath(QStringLiteral(INSTALLED_PROGRAM_FOLDER)); }
  static QString launcher() { return stagedPath(QStringLiteral(INSTALLED_PREFIX "/bin/sorvane")); }

  static std::unique_ptr<QTemporaryDir> s_stage;
  static bool s_installed;
  static QByteArray s_installLog;
};

std::unique_ptr<QTemporaryDir> InstalledProgramTest::s_stage;
bool InstalledProgramTest::s_installed = false;
QByteArray InstalledProgramTest::s_installLog;

} // namespace

TEST_F(InstalledProgramTest, LaysOutOneProgramFolderWithItsLauncherAndDesktopFiles)
{
  for (const char* name :
       { "sorvane", "sorvane-fillet", "sorvane-scenecheck", "sorvane-printgum" })
    EXPECT_TRUE(QFileInfo(QDir(programFolder()).filePath(QLatin1String(name))).isExecutable())
      << name;
  for (const char* name : { "sorvanesystem_sample.ivex", "sorvanesystem_manual.pdf" })
    EXPECT_TRUE(QFileInfo(QDir(programFolder()).filePath(QLatin1String(name))).isFile()) << name;
  // The launcher is a link into the program folder, so the program finds its files beside it.
  EXPECT_EQ(QFileInfo(launcher()).canonicalFilePath(),
            QFileInfo(QDir(programFolder()).filePath(QStringLiteral("sorvane"))).canonicalFilePath());

  const QString share = stagedPath(QStringLiteral(DESKTOP_DATA_FOLDER));
  const QByteArray entry = readFile(share + QStringLiteral("/applications/sorvane.desktop"));
  EXPECT_TRUE(entry.contains(
    QByteArray("Exec=\"" INSTALLED_PROGRAM_FOLDER "/sorvane\" %f\n")))
    << entry.toStdString();
  EXPECT_TRUE(entry.contains("MimeType=application/x-sorvane-ivex;"));
  EXPECT_TRUE(readFile(share + QStringLiteral("/mime/packages/sorvane-ivex.xml"))
                .contains("<glob pattern=\"*.ivex\""));
  EXPECT_TRUE(QFileInfo(share + QStringLiteral("/icons/hicolor/256x256/apps/sorvane.png")).isFile());
  const QByteArray policy = readFile(share + QStringLiteral("/polkit-1/actions/org.sorvane.update.policy"));
  EXPECT_TRUE(policy.contains("<annotate key=\"org.freedesktop.policykit.exec.path\">" INSTALLED_PROGRAM_FOLDER
                              "/sorvane</annotate>"));
  EXPECT_TRUE(policy.contains(
    "<annotate key=\"org.freedesktop.policykit.exec.argv1\">applyupdate</annotate>"));
}

TEST_F(InstalledProgramTest, StartsFromItsLauncherOpensTheSampleOfflineAndQuitsWithoutWritingBesideItself)
{
  const QString sampleWindowTitle = MainWindow::appTitle() + QLatin1Char(' ') +
                                    MainWindow::appVersion() + QStringLiteral(" - sorvanesystem_sample");
  const QMap<QString, QByteArray> before = folderSnapshot(programFolder());
  XDisplay display;
  ASSERT_TRUE(display.isOpen());
  QProcess program;
  program.start(launcher(), { QDir(programFolder()).filePath(QStringLiteral("sorvanesystem_sample.ivex")) });
  ASSERT_TRUE(program.waitForStarted());

  Window login = 0;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (login = display.findWindow(QStringLiteral("系统登录"))) != 0; },
                              startTimeoutMs))
    << program.readAllStandardError().toStdString();
  // A user at the keyboard, once the dialog has it: the offline button is seventh in its focus
  // chain.
  ASSERT_TRUE(QTest::qWaitFor([&] { return display.hasInputFocus(login); }, startTimeoutMs));
  for (int press = 0; press < 7; ++press)
    display.typeKey(login, XK_Tab);
  display.typeKey(login, XK_space);
  Window window = 0;
  ASSERT_TRUE(QTest::qWaitFor(
    [&] { return (window = display.findWindow(sampleWindowTitle)) != 0; },
    startTimeoutMs))
    << program.readAllStandardError().toStdString();

  display.requestClose(window);
  ASSERT_TRUE(program.waitForFinished(startTimeoutMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(folderSnapshot(programFolder()).keys(), before.keys());
}

TEST_F(InstalledProgramTest, AnUpdateFromTheServiceReplacesTheInstalledFilesAndLeavesNoStrayOnes)
{
  resources::registerResources();
  LocalWebService service;
  ASSERT_TRUE(service.isRunning());
  service.use();
  const TestSigningKey key;
  const QByteArray newProgram("new program");
  const QByteArray newHelper("new fillet helper");
  const QByteArray newManual("new manual");
  ZipEntry program{ QStringLiteral("sorvane"), newProgram };
  program.permissions |= QFile::ExeOwner;
  ZipEntry helper{ QStringLiteral("sorvane-fillet"), newHelper };
  helper.permissions |= QFile::ExeOwner;
  const QByteArray zip =
    makeZip(withChecksums({ program, helper, { QStringLiteral("sorvanesystem_manual.pdf"), newManual } }));
  service.putFile(QStringLiteral("ok"), QStringLiteral("Update.zip"), zip);
  service.putFile(QStringLiteral("ok"), QStringLiteral("Update.zip.sig"), key.sign(zip));

  QMap<QString, QByteArray> expected = folderSnapshot(programFolder());
  expected[QStringLiteral("sorvane")] = newProgram;
  expected[QStringLiteral("sorvane-fillet")] = newHelper;
  expected[QStringLiteral("sorvanesystem_manual.pdf")] = newManual;

  // The program reads its own path through the launcher link, as the running program does.
  UpdateRecorder recorder;
  UpdateHooks hooks = recorder.hooks(programFolder(), key.publicKey());
  hooks.programPath = QFileInfo(launcher()).canonicalFilePath();
  auto* dialog = new UpdateDialog(ApplyUpdatePage);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setHooks(hooks);
  dialog->show();
  dialog->downloadUpdate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.quits.isEmpty(); }, startTimeoutMs));
  EXPECT_EQ(recorder.started, (QList<QPair<QString, QStringList>>{
                                { hooks.programPath, { QStringLiteral("update") } } }));
  delete dialog;

  // The restarted program clears what the update kept aside.
  online::removeReplacedFiles(programFolder(), online::installedVersions().keys());
  EXPECT_EQ(folderSnapshot(programFolder()), expected);
  EXPECT_TRUE(QFileInfo(QDir(programFolder()).filePath(QStringLiteral("sorvane-fillet"))).isExecutable());
}
