// The program as a user installs it: the build installed into a staging folder, started from
// there on the tests' X server, and updated there from the local service; and the package as
// apt and the desktop of a fresh machine see it.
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
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Xlib's macros would clash with the names above.
#include "XDisplay.h"
#include <X11/keysym.h>

namespace {

// Upper bounds in milliseconds, not pauses: each wait ends as soon as its process or condition is
// done. Installing gets two minutes and packaging four.
constexpr int installTimeoutMs = 120000;
constexpr int packageTimeoutMs = 240000;
// Also the default limit for run(), so a tool that needs longer, as cpack does, has to pass its
// own.
constexpr int startTimeoutMs = 60000;

// Shared by the staged layout test and the package hardening test, so a program added here is
// checked for presence in the first and for its ELF properties in the second.
const char* const installedPrograms[] = { "sorvane", "sorvane-fillet", "sorvane-scenecheck",
                                          "sorvane-printgum" };

// Check ran before the other two members: after a failed start, a crash or a timeout, exitCode
// tells nothing about the tool's verdict.
struct Finished
{
  bool ran = false;
  int exitCode = -1;
  QByteArray output;
};

// Runs a tool to its end; standard error is part of the output.
Finished run(const QString& program, const QStringList& arguments, int timeoutMs = startTimeoutMs)
{
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  Finished finished;
  // waitForFinished is false both when the program could not start and when time ran out, so an
  // empty path from tool() ends up here as ran == false. A process still running at that point is
  // killed when the QProcess goes out of scope.
  finished.ran = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
  finished.exitCode = process.exitCode();
  finished.output = process.readAll();
  return finished;
}

QString tool(const char* name)
{
  // Searches PATH and gives an empty string if the tool is not there; callers either assert on
  // that or let run() report it.
  return QStandardPaths::findExecutable(QLatin1String(name));
}

// The "key=value" lines of a desktop entry's group, keys with their locale.
QMap<QString, QString> desktopEntryValues(const QByteArray& entry)
{
  // Groups are not told apart: a key repeated in a later group replaces the earlier value.
  QMap<QString, QString> values;
  for (const QByteArray& line : entry.split('\n')) {
    // Splits at the first '=' only, so a value may hold more of them: "Name[zh_CN]=a=b" gives the
    // key "Name[zh_CN]" and the value "a=b". Group headers and blank lines have no '=' and are
    // passed over, as is a line that starts with one.
    const int equals = line.indexOf('=');
    if (equals > 0 && !line.startsWith('#'))
      values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
  }
  return values;
}

// The comments of a file type by language, "" for the default one.
QMap<QString, QString> mimeComments(const QByteArray& xml)
{
  QMap<QString, QString> comments;
  QXmlStreamReader reader(xml);
  // atEnd() is also true after a parse error, so malformed XML ends the loop with the comments
  // read so far.
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement &&
        reader.name() == QLatin1String("comment")) {
      // An element without xml:lang yields an empty string, which is the key the caller looks up
      // for the default language. The attribute has to be read before readElementText(), which
      // moves the reader on to the closing tag.
      const QString language = reader.attributes().value(QStringLiteral("xml:lang")).toString();
      comments.insert(language, reader.readElementText());
    }
  }
  return comments;
}

// The fields of a Debian control file; a folded field keeps its line breaks.
QMap<QString, QString> controlFields(const QByteArray& control)
{
  QMap<QString, QString> fields;
  QString field;
  for (const QString& line : QString::fromUtf8(control).split(QLatin1Char('\n'))) {
    // Tested before the colon, so a folded line such as " Note: more" stays part of its field
    // instead of starting one called "Note". Only the one leading space is dropped: "Description:
    // a" followed by " b" becomes "a\nb".
    if (line.startsWith(QLatin1Char(' ')) && !field.isEmpty()) {
      fields[field] += QLatin1Char('\n') + line.mid(1);
    } else if (const int colon = line.indexOf(QLatin1Char(':')); colon > 0) {
      // Remembered past this line, because the folded lines that follow are appended to it.
      field = line.left(colon);
      fields.insert(field, line.mid(colon + 1).trimmed());
    }
  }
  return fields;
}

// Tests that run in the same process share this one stage, so what one of them changes there, such
// as the generated MIME files or the updated programs, is still there for the next. A test should
// therefore take its own snapshot rather than assume freshly installed files.
class InstalledProgramTest : public ::testing::Test
{
protected:
  // Installed once per test program: every test here works on its own copy of the stage.
  static void SetUpTestSuite()
  {
    s_stage = std::make_unique<QTemporaryDir>();
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the absolute install paths, so the files land under the stage
    // while the paths written into them stay those of a real installation.
    environment.insert(QStringLiteral("DESTDIR"), s_stage->path());
    install.setProcessEnvironment(environment);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND),
                  { QStringLiteral("--install"), QStringLiteral(BUILD_FOLDER) });
    // Only recorded here; SetUp() asserts it, so every test of the fixture fails with the install
    // log instead of running against a half-filled stage.
    s_installed = install.waitForFinished(installTimeoutMs) &&
                  install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    s_installLog = install.readAll();
  }
  // Destroying the QTemporaryDir removes the staged tree from disk.
  static void TearDownTestSuite() { s_stage.reset(); }

  void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

  // Plain concatenation with no separator added, so installedPath must be absolute: a stage at
  // /tmp/s and /opt/p give /tmp/s/opt/p.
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
  for (const char* name : installedPrograms)
    EXPECT_TRUE(QFileInfo(QDir(programFolder()).filePath(QLatin1String(name))).isExecutable())
      << name;
  for (const char* name : { "sorvanesystem_sample.ivex", "sorvanesystem_manual.pdf" })
    EXPECT_TRUE(QFileInfo(QDir(programFolder()).filePath(QLatin1String(name))).isFile()) << name;
  // The launcher is a link into the program folder, so the program finds its files beside it.
  EXPECT_EQ(QFileInfo(launcher()).canonicalFilePath(),
            QFileInfo(QDir(programFolder()).filePath(QStringLiteral("sorvane"))).canonicalFilePath());

  const QString share = stagedPath(QStringLiteral(DESKTOP_DATA_FOLDER));
  const QByteArray entry = readFile(share + QStringLiteral("/applications/sorvane.desktop"));
  // The path expected here has no stage prefix, since the entry must name the place the program
  // has once it is really installed. %f hands over a single file.
  EXPECT_TRUE(entry.contains(
    QByteArray("Exec=\"" INSTALLED_PROGRAM_FOLDER "/sorvane\" %f\n")))
    << entry.toStdString();
  EXPECT_TRUE(entry.contains("MimeType=application/x-sorvane-ivex;"));
  EXPECT_TRUE(readFile(share + QStringLiteral("/mime/packages/sorvane-ivex.xml"))
                .contains("<glob pattern=\"*.ivex\""));
  EXPECT_TRUE(QFileInfo(share + QStringLiteral("/icons/hicolor/256x256/apps/sorvane.png")).isFile());
  const QByteArray policy = readFile(share + QStringLiteral("/polkit-1/actions/org.sorvane.update.policy"));
  // pkexec picks the action whose exec.path and exec.argv1 match the command it is given, so both
  // must agree with the installed path and with the argument used to apply an update.
  EXPECT_TRUE(policy.contains("<annotate key=\"org.freedesktop.policykit.exec.path\">" INSTALLED_PROGRAM_FOLDER
                              "/sorvane</annotate>"));
  EXPECT_TRUE(policy.contains(
    "<annotate key=\"org.freedesktop.policykit.exec.argv1\">applyupdate</annotate>"));
}

// What a desktop of a fresh machine reads: a valid entry it files under a menu, finds by its
// keywords and names in English and Chinese, and a file type described in both.
TEST_F(InstalledProgramTest, TheDesktopFilesTheEntryAndNamesItAndItsFileTypeInEitherLanguage)
{
  const QString share = stagedPath(QStringLiteral(DESKTOP_DATA_FOLDER));
  const QString entryPath = share + QStringLiteral("/applications/sorvane.desktop");
  const QString validator = tool("desktop-file-validate");
  ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
  const Finished validation = run(validator, { entryPath });
  // Fatal, because the exit code and the empty output compared next would mean nothing if the
  // validator had not run.
  ASSERT_TRUE(validation.ran);
  EXPECT_EQ(validation.exitCode, 0);
  // Not a hint either: more than one main category would list the program twice.
  EXPECT_EQ(validation.output, QByteArray());

  const QMap<QString, QString> entry = desktopEntryValues(readFile(entryPath));
  for (const char* key : { "Name", "Name[zh_CN]", "GenericName", "GenericName[zh_CN]", "Comment",
                           "Comment[zh_CN]", "Keywords", "Keywords[zh_CN]", "Categories" })
    EXPECT_FALSE(entry.value(QLatin1String(key)).isEmpty()) << key;
  // The loop above would accept the English name copied under the Chinese key; this does not.
  EXPECT_NE(entry.value(QStringLiteral("Name[zh_CN]")), entry.value(QStringLiteral("Name")));

  const QString database = tool("update-mime-database");
  ASSERT_FALSE(database.isEmpty()) << "update-mime-database (shared-mime-info) is missing";
  // update-mime-database reads the packages folder below this one and writes one XML file per type
  // beside it. The comments are read from that generated file, so they show what the tool
  // accepted, not merely what was installed.
  const QString mimeFolder = share + QStringLiteral("/mime");
  const Finished update = run(database, { mimeFolder });
  ASSERT_TRUE(update.ran);
  EXPECT_EQ(update.exitCode, 0) << update.output.toStdString();
  const QMap<QString, QString> comments =
    mimeComments(readFile(mimeFolder + QStringLiteral("/application/x-sorvane-ivex.xml")));
  EXPECT_EQ(comments.value(QString()), QStringLiteral("Sorvane System design file"));
  EXPECT_EQ(comments.value(QStringLiteral("zh_CN")), QStringLiteral("Sorvane System设计文件"));
}

// The package as apt shows and installs it: made the way the README makes it, into a folder of
// this test's own.
TEST(InstalledPackageTest, SaysWhatItIsAndNeedsCarriesItsCopyrightAndChangelogAndIsHardened)
{
  // Packaging starts from the build folder and everything it makes goes in here, so this test
  // needs neither the fixture nor its stage.
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Taken from beside the cmake that configured the tests, so a different cpack found on PATH
  // cannot be used by mistake.
  const QString cpack = QFileInfo(QStringLiteral(CMAKE_COMMAND)).dir().filePath(QStringLiteral("cpack"));
  const Finished packaging =
    run(cpack,
        { QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
          QStringLiteral(BUILD_FOLDER "/CPackConfig.cmake"), QStringLiteral("-B"), folder.path() },
        packageTimeoutMs);
  ASSERT_TRUE(packaging.ran && packaging.exitCode == 0) << packaging.output.toStdString();
  const QStringList packages = QDir(folder.path()).entryList({ QStringLiteral("sorvane_*.deb") });
  // Exactly one match, so packages.first() below is certain to be the package just made.
  ASSERT_EQ(packages.size(), 1) << packaging.output.toStdString();
  const QString package = QDir(folder.path()).filePath(packages.first());

  // Without field names, --field prints the whole control record, which controlFields() then
  // splits.
  const Finished control = run(tool("dpkg-deb"), { QStringLiteral("--field"), package });
  ASSERT_TRUE(control.ran && control.exitCode == 0) << control.output.toStdString();
  const QMap<QString, QString> fields = controlFields(control.output);
  EXPECT_EQ(fields.value(QStringLiteral("Package")), QStringLiteral("sorvane"));
  // Compared whole, so a package revision added to the version would fail here.
  EXPECT_EQ(fields.value(QStringLiteral("Version")), MainWindow::appVersion());
  // The first element is the summary and the rest are the folded body lines, so four elements mean
  // at least three lines of body.
  const QStringList description = fields.value(QStringLiteral("Description")).split(QLatin1Char('\n'));
  EXPECT_GE(description.size(), 4) << "a summary and a body of a few lines";
  for (const char* recommended : { "pkexec", "xdg-utils" })
    EXPECT_TRUE(fields.value(QStringLiteral("Recommends")).contains(QLatin1String(recommended)))
      << recommended;
  for (const char* font : { "fonts-wqy-microhei", "fonts-liberation2" })
    EXPECT_TRUE(fields.value(QStringLiteral("Depends")).contains(QLatin1String(font))) << font;

  const QString root = folder.filePath(QStringLiteral("root"));
  // Only unpacks the files: nothing is installed on the machine and no maintainer script runs.
  const Finished unpacked = run(tool("dpkg-deb"), { QStringLiteral("-x"), package, root });
  ASSERT_TRUE(unpacked.ran && unpacked.exitCode == 0) << unpacked.output.toStdString();
  const QString doc = root + QStringLiteral(DESKTOP_DATA_FOLDER "/doc/sorvane/");
  const QByteArray copyright = readFile(doc + QStringLiteral("copyright"));
  EXPECT_TRUE(copyright.startsWith(
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  // The program's own licence and those of the icons and the manual's font it carries.
  for (const char* license : { "License: Sorvane-proprietary\n", "License: LGPL-3+\n",
                               "License: Apache-2.0\n", "License: GPL-3+ with Font exception\n" })
    EXPECT_TRUE(copyright.contains(license)) << license;
  const QByteArray changelog = readFile(doc + QStringLiteral("changelog.gz"));
  // Compressed without a name or time of its own (gzip -n): the same changelog, the same bytes.
  ASSERT_GE(changelog.size(), 10);
  // Bytes 4 to 7 of a gzip header hold the modification time, and bit 0x08 of byte 3 says that a
  // file name follows. The size check above keeps both reads inside the fixed ten-byte header.
  EXPECT_EQ(changelog.mid(4, 4), QByteArray(4, '\0'));
  EXPECT_FALSE(changelog.at(3) & 0x08);
  const Finished unzipped = run(tool("gzip"), { QStringLiteral("-dc"), doc + QStringLiteral("changelog.gz") });
  ASSERT_TRUE(unzipped.ran && unzipped.exitCode == 0);
  // The newest entry comes first in a Debian changelog, so a version raised without a new entry
  // fails here.
  EXPECT_TRUE(unzipped.output.startsWith(
    QStringLiteral("sorvane (%1) ").arg(MainWindow::appVersion()).toUtf8()))
    << unzipped.output.left(80).toStdString();

  // Bound at start, read-only after, fortified, stack-protected, and no compiler notes.
  const QString readelf = tool("readelf");
  ASSERT_FALSE(readelf.isEmpty());
  for (const char* name : installedPrograms) {
    // Adds the program's name to any failure inside the loop, since the checks below do not print
    // it themselves.
    SCOPED_TRACE(name);
    const QString program = root + QStringLiteral(INSTALLED_PROGRAM_FOLDER "/") + QLatin1String(name);
    // -W keeps each entry on one line; the searches below look for plain text and could miss a
    // name that was wrapped or shortened.
    const Finished elf = run(readelf, { QStringLiteral("-W"), QStringLiteral("--dynamic"),
                                        QStringLiteral("--program-headers"),
                                        QStringLiteral("--section-headers"),
                                        QStringLiteral("--dyn-syms"), program });
    ASSERT_TRUE(elf.ran && elf.exitCode == 0) << elf.output.toStdString();
    EXPECT_TRUE(elf.output.contains("BIND_NOW"));
    EXPECT_TRUE(elf.output.contains("GNU_RELRO"));
    EXPECT_TRUE(elf.output.contains("__stack_chk_fail"));
    // Matches versioned imports such as "__printf_chk@GLIBC". "__stack_chk_fail" does not satisfy
    // it, because there "_chk" is followed by "_fail".
    EXPECT_TRUE(elf.output.contains("_chk@")) << "no fortified function";
    // The spaces on both sides make this match the whole section name, while ".debug_" is left
    // open at the end to cover .debug_info, .debug_line and the rest.
    EXPECT_FALSE(elf.output.contains(" .comment "));
    EXPECT_FALSE(elf.output.contains(" .debug_"));
  }
}

TEST_F(InstalledProgramTest, StartsFromItsLauncherOpensTheSampleOfflineAndQuitsWithoutWritingBesideItself)
{
  const QString sampleWindowTitle = MainWindow::appTitle() + QLatin1Char(' ') +
                                    MainWindow::appVersion() + QStringLiteral(" - sorvanesystem_sample");
  // Has to be taken before the program starts, or files it wrote at startup would count as
  // installed ones.
  const QMap<QString, QByteArray> before = folderSnapshot(programFolder());
  XDisplay display;
  ASSERT_TRUE(display.isOpen());
  // Declared after the display, so it is destroyed first; if an assertion returns early, its
  // destructor kills the program still running.
  QProcess program;
  program.start(launcher(), { QDir(programFolder()).filePath(QStringLiteral("sorvanesystem_sample.ivex")) });
  ASSERT_TRUE(program.waitForStarted());

  Window login = 0;
  // The lambda stores the window it finds, so the same handle serves for the focus check and the
  // key presses. On a timeout the program's standard error becomes the failure message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (login = display.findWindow(QStringLiteral("系统登录"))) != 0; },
                              startTimeoutMs))
    << program.readAllStandardError().toStdString();
  // A user at the keyboard, once the dialog has it: the offline button is seventh in its focus
  // chain.
  ASSERT_TRUE(QTest::qWaitFor([&] { return display.hasInputFocus(login); }, startTimeoutMs));
  // The count depends on the dialog's tab order: a focusable control added or removed ahead of the
  // offline button means changing it.
  for (int press = 0; press < 7; ++press)
    display.typeKey(login, XK_Tab);
  display.typeKey(login, XK_space);
  Window window = 0;
  ASSERT_TRUE(QTest::qWaitFor(
    [&] { return (window = display.findWindow(sampleWindowTitle)) != 0; },
    startTimeoutMs))
    << program.readAllStandardError().toStdString();

  // The program has to end by itself for the exit status and code below to mean anything, so it is
  // asked to close rather than killed.
  display.requestClose(window);
  ASSERT_TRUE(program.waitForFinished(startTimeoutMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  // Compares names only: a new or missing file fails, a changed content does not.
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
  // Added to the entry's default permissions. The last check of this test relies on it, as the
  // helper must still be executable after being replaced; the manual gets no such bit.
  program.permissions |= QFile::ExeOwner;
  ZipEntry helper{ QStringLiteral("sorvane-fillet"), newHelper };
  helper.permissions |= QFile::ExeOwner;
  const QByteArray zip =
    makeZip(withChecksums({ program, helper, { QStringLiteral("sorvanesystem_manual.pdf"), newManual } }));
  service.putFile(QStringLiteral("ok"), QStringLiteral("Update.zip"), zip);
  // The signature covers the finished archive, checksums included, so it can only be made after
  // makeZip(), and any later change to the zip would need a new one.
  service.putFile(QStringLiteral("ok"), QStringLiteral("Update.zip.sig"), key.sign(zip));

  // Starts from everything in the folder and changes just the three files in the archive, so the
  // final comparison also catches a file the update lost, altered or left behind.
  QMap<QString, QByteArray> expected = folderSnapshot(programFolder());
  expected[QStringLiteral("sorvane")] = newProgram;
  expected[QStringLiteral("sorvane-fillet")] = newHelper;
  expected[QStringLiteral("sorvanesystem_manual.pdf")] = newManual;

  // The program reads its own path through the launcher link, as the running program does.
  UpdateRecorder recorder;
  // The recorder stands in for quitting and restarting, so the test process lives on and can check
  // both requests. The public half of the key that signed the archive goes in here too.
  UpdateHooks hooks = recorder.hooks(programFolder(), key.publicKey());
  hooks.programPath = QFileInfo(launcher()).canonicalFilePath();
  auto* dialog = new UpdateDialog(ApplyUpdatePage);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setHooks(hooks);
  dialog->show();
  dialog->downloadUpdate();
  // The request to quit marks the end of the update; the restart must have been recorded by then,
  // exactly once, with the canonical program path and the single argument "update".
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.quits.isEmpty(); }, startTimeoutMs));
  EXPECT_EQ(recorder.started, (QList<QPair<QString, QStringList>>{
                                { hooks.programPath, { QStringLiteral("update") } } }));
  delete dialog;

  // The restarted program clears what the update kept aside.
  online::removeReplacedFiles(programFolder(), online::installedVersions().keys());
  EXPECT_EQ(folderSnapshot(programFolder()), expected);
  // The snapshot maps names to contents and says nothing about permissions, so the executable bit
  // needs a check of its own.
  EXPECT_TRUE(QFileInfo(QDir(programFolder()).filePath(QStringLiteral("sorvane-fillet"))).isExecutable());
}
