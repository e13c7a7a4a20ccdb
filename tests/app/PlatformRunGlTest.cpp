// The real program's ties to the desktop. Its test build faults on purpose: the crash record,
// the crash dialog with the report sent to the local service, and the restart. The release
// build restarted after a settings reset registers the file association.
#include "app/CaseFile.h"
#include "app/MainWindow.h"
#include "geometry/credentialScramble.h"
#include "platform/appSettings.h"
#include "platform/processInstances.h"

#include "LocalWebService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Xlib's macros would clash with the names above.
#include "XDisplay.h"
#include <X11/keysym.h>

namespace {

// One generous limit for each step of a real program start: a window appearing, a file being
// written or the process ending.
constexpr int startTimeoutMs = 60000;
const QString crashTitle = QStringLiteral("软件运行异常，即将关闭");
const QString opinion = QStringLiteral("崩溃前写下的治疗意见");

QString programName()
{
  return QFileInfo(QStringLiteral(FAULT_EXECUTABLE)).fileName();
}

// The title is how the tests find the window and know its state: with the case "x" it ends in " -
// x", without a case it stops after the version.
QString mainWindowTitle(const QString& caseName = QString())
{
  const QString title = MainWindow::appTitle() + QLatin1Char(' ') + MainWindow::appVersion();
  return caseName.isEmpty() ? title : title + QStringLiteral(" - ") + caseName;
}

// Runs the program as a process of its own and judges it from outside: by its windows, its exit
// code and error output, the crash record on disk and the requests the local service received.
// SetUp() clears old records and prepares the login; TearDown() also ends programs that the first
// one started.
class ProgramRunTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }

  void SetUp() override
  {
    ASSERT_TRUE(s_service->isRunning());
    ASSERT_TRUE(m_display.isOpen());
    s_service->use();
    // readRecord() accepts exactly one record, so those of earlier tests have to go.
    QDir(dumpFolder()).removeRecursively();
    seedAutomaticLogin();
  }
  void TearDown() override
  {
    // Programs this test started, found by the settings folder they share with it.
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    // A restarted program is not the process m_program holds, so killing m_program alone would
    // leave it running. Both executables are searched by name.
    QList<pid_t> started = platform::processesNamed(programName());
    started += platform::processesNamed(QFileInfo(QStringLiteral(PROGRAM_EXECUTABLE)).fileName());
    for (pid_t pid : started) {
      // The name alone could match a program of the user or of another test run. Entries in
      // environ end with a zero byte, and including it keeps "/tmp/a" from matching "/tmp/ab".
      QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
      if (environment.open(QIODevice::ReadOnly) &&
          environment.readAll().contains("XDG_CONFIG_HOME=" + home + '\0'))
        ::kill(pid, SIGKILL);
    }
    m_program.kill();
    // Waits until the killed process is really gone, so the QProcess member is not destroyed while
    // its program runs.
    m_program.waitForFinished();
  }

  // The login passes by itself, with a password as an older version stored it; the dialog
  // moves that value away, so every start needs it anew.
  static void seedAutomaticLogin()
  {
    // The started program inherits this environment and with it the settings folder, so it reads
    // the values written here.
    const auto settings = platform::appSettings();
    settings->setValue(QStringLiteral("userName"), QStringLiteral("alice"));
    settings->setValue(QStringLiteral("passWord"),
                       geometry::scrambleCredential(QStringLiteral("secret")));
    settings->setValue(QStringLiteral("autoLogin"), QStringLiteral("1"));
  }

  static QString dumpFolder()
  {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/sorvane/sorvane");
  }

  // The folder is new for each test, so the gate starts out closed.
  QString gatePath() const { return m_dir.filePath(QStringLiteral("fault-now")); }

  // The system environment is passed on and extended; TearDown() relies on the inherited
  // XDG_CONFIG_HOME to recognise the program. Success means only that the process runs, so callers
  // still wait for a window or for the end.
  void start(const QString& fault, const QStringList& arguments,
             const QString& program = QStringLiteral(FAULT_EXECUTABLE))
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SORVANE_TEST_FAULT"), fault);
    environment.insert(QStringLiteral("SORVANE_TEST_FAULT_GATE"), gatePath());
    environment.insert(QStringLiteral("SORVANE_TEST_FAULT_EDIT"), opinion);
    m_program.setProcessEnvironment(environment);
    m_program.start(program, arguments);
    ASSERT_TRUE(m_program.waitForStarted());
  }

  // The empty file itself is the signal. Tests create it once the main window is up, so that the
  // fault meets a program that has finished starting.
  void openGate()
  {
    QFile gate(gatePath());
    ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
  }

  // The one crash record, field by field ("signal" -> "11 SIGSEGV"), its maps under "maps".
  static QMap<QString, QString> readRecord()
  {
    // With no record, several records or an unreadable one the fields stay missing, and the
    // callers' comparisons fail on the empty values.
    QMap<QString, QString> fields;
    const QStringList records = QDir(dumpFolder()).entryList({ QStringLiteral("*.dmp") });
    if (records.size() != 1)
      return fields;
    fields.insert(QStringLiteral("name"), records.first());
    QFile file(QDir(dumpFolder()).filePath(records.first()));
    if (!file.open(QIODevice::ReadOnly))
      return fields;
    const QString text = QString::fromUtf8(file.readAll());
    fields.insert(QStringLiteral("header"), text.section(QLatin1Char('\n'), 0, 0));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      // "signal: 11 SIGSEGV" has its separator at 6 and gives "signal" and "11 SIGSEGV". The first
      // line with a name wins, so a later line of the backtrace or the maps cannot replace a
      // field.
      const int colon = line.indexOf(QStringLiteral(": "));
      if (colon > 0 && !fields.contains(line.left(colon)))
        fields.insert(line.left(colon), line.mid(colon + 2));
    }
    // These two labels end their line without a space after the colon, so the loop above passes
    // over them; each block is cut out by its label instead.
    fields.insert(
      QStringLiteral("backtrace"),
      text.section(QStringLiteral("backtrace:\n"), 1).section(QStringLiteral("maps:\n"), 0, 0));
    fields.insert(QStringLiteral("maps"), text.section(QStringLiteral("maps:\n"), 1));
    return fields;
  }

  static void expectRecordOfNullWrite(const QMap<QString, QString>& record, bool guiThread)
  {
    // The year and five two-digit groups, as in 2024-01-02-03-04-05.dmp.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}(-\\d\\d){5}\\.dmp$"))
                  .match(record.value(QStringLiteral("name")))
                  .hasMatch())
      << record.value(QStringLiteral("name")).toStdString();
    EXPECT_EQ(record.value(QStringLiteral("header")),
              QStringLiteral("Sorvane System crash record"));
    EXPECT_EQ(record.value(QStringLiteral("signal")), QStringLiteral("11 SIGSEGV"));
    // SEGV_MAPERR means that nothing is mapped at the address, which fits a write to address 0.
    EXPECT_EQ(record.value(QStringLiteral("si_code")), QString::number(SEGV_MAPERR));
    EXPECT_EQ(record.value(QStringLiteral("fault address")), QStringLiteral("0x0"));
    EXPECT_TRUE(record.value(QStringLiteral("instruction pointer")).startsWith("0x"));
    // A zero here would mean a jump to null and not a write through a null pointer.
    EXPECT_NE(record.value(QStringLiteral("instruction pointer")), QStringLiteral("0x0"));
    EXPECT_EQ(record.value(QStringLiteral("thread")).endsWith(QStringLiteral("(GUI thread)")),
              guiThread);
    EXPECT_TRUE(record.value(QStringLiteral("backtrace")).contains(programName()));
    EXPECT_TRUE(record.value(QStringLiteral("maps")).contains(QStringLiteral(FAULT_EXECUTABLE)));
  }

  // The crash report the service received: its keys in order and its code and address.
  static void expectCrashReport(const QString& address, const QString& code = QStringLiteral("0xb"))
  {
    const QList<QJsonObject> reports = s_service->requestsTo(QStringLiteral("svc/crash.php"));
    // Sending the report twice fails as well. The assertion also guards first(), which needs a
    // non-empty list.
    ASSERT_EQ(reports.size(), 1);
    const QList<QPair<QString, QString>> form = formPairs(reports.first());
    QStringList keys;
    QMap<QString, QString> values;
    for (const auto& pair : form) {
      keys << pair.first;
      values.insert(pair.first, pair.second);
    }
    // Compared as a list, so a missing, extra or reordered key fails.
    EXPECT_EQ(keys, QStringList({ "cpuinfo", "erroraddress", "errorcode", "machineid", "memoryinfo",
                                  "openglcorp", "openglinfo", "openglversion", "screeninfo",
                                  "syskernal", "systype", "sysversion" }));
    EXPECT_EQ(values.value(QStringLiteral("errorcode")), code);
    EXPECT_EQ(values.value(QStringLiteral("erroraddress")), address);
  }

  Window waitForWindow(const QString& title)
  {
    // No window in time gives 0, which the callers check.
    Window window = 0;
    // The condition stores what it finds, so the window of the successful poll is the one
    // returned.
    const bool shown =
      QTest::qWaitFor([&] { return (window = m_display.findWindow(title)) != 0; }, startTimeoutMs);
    return shown ? window : 0;
  }

  static std::unique_ptr<LocalWebService> s_service;
  QTemporaryDir m_dir;
  XDisplay m_display;
  QProcess m_program;
};

std::unique_ptr<LocalWebService> ProgramRunTest::s_service;

using CrashRecoveryTest = ProgramRunTest;

} // namespace

TEST_F(CrashRecoveryTest, FaultBeforeTheWindowOnlyWritesTheRecordAndEnds)
{
  start(QStringLiteral("early"), {});
  ASSERT_TRUE(m_program.waitForFinished(startTimeoutMs));
  // 128 plus the signal number, here 128 + 11 = 139.
  EXPECT_EQ(m_program.exitCode(), 128 + SIGSEGV);
  expectRecordOfNullWrite(readRecord(), true);
  // Without a running main program there is neither a report nor the start-up message; the record
  // is all that remains.
  EXPECT_TRUE(s_service->requestsTo(QStringLiteral("svc/crash.php")).isEmpty());
  EXPECT_FALSE(m_program.readAllStandardError().contains("主程序启动完成"));
}

TEST_F(CrashRecoveryTest, ModifiedCaseIsRecoveredIntoItsBakCopyAfterAFaultOnTheGuiThread)
{
  const QString casePath = m_dir.filePath(QStringLiteral("x.ivex"));
  // A copy in the temporary folder, because the recovery writes its .bak file next to the case.
  ASSERT_TRUE(QFile::copy(QStringLiteral(SAMPLE_CASE_FILE), casePath));
  start(QStringLiteral("gui"), { casePath });
  ASSERT_NE(waitForWindow(mainWindowTitle(QStringLiteral("x"))), 0UL);
  // The first start has used up the stored password. It is set again before the fault, so the
  // restarted program finds it in time.
  seedAutomaticLogin(); // for the program the recovery starts
  openGate();

  // The report has been sent before the dialog shows.
  const Window dialog = waitForWindow(crashTitle);
  ASSERT_NE(dialog, 0UL);
  const QMap<QString, QString> record = readRecord();
  expectRecordOfNullWrite(record, true);
  // The report carries the address of the faulting instruction, not the fault address, which is
  // 0x0 here.
  expectCrashReport(record.value(QStringLiteral("instruction pointer")));

  // Tick the recovery option, then the default button, 重启软件.
  m_display.typeKey(dialog, XK_Tab);
  m_display.typeKey(dialog, XK_space);
  m_display.typeKey(dialog, XK_Return);
  ASSERT_TRUE(m_program.waitForFinished(startTimeoutMs));

  const QString copy = casePath + QStringLiteral(".bak");
  const CaseFile::DecodeResult recovered = CaseFile::readFile(copy);
  ASSERT_TRUE(recovered.ok());
  // The opinion was handed to the program as its edit before the fault. Finding it in the copy but
  // not in the case file shows that the unsaved change was kept and the original left alone.
  EXPECT_TRUE(recovered.record.sceneData.contains(opinion.toUtf8()));
  EXPECT_FALSE(CaseFile::readFile(casePath).record.sceneData.contains(opinion.toUtf8()));

  // The new program opened the copy and says so.
  const Window restored = waitForWindow(QStringLiteral("恢复成功"));
  ASSERT_NE(restored, 0UL);
  // The message has to be closed before the main window is awaited. Its title still says "x",
  // although the opened file is x.ivex.bak.
  m_display.requestClose(restored);
  EXPECT_NE(waitForWindow(mainWindowTitle(QStringLiteral("x"))), 0UL);
}

TEST_F(CrashRecoveryTest, FaultOnAWorkerThreadIsReportedAndRestartsWithoutRecovery)
{
  start(QStringLiteral("worker"), {});
  ASSERT_NE(waitForWindow(mainWindowTitle()), 0UL);
  openGate();

  const Window dialog = waitForWindow(crashTitle);
  ASSERT_NE(dialog, 0UL);
  const QMap<QString, QString> record = readRecord();
  // Only the thread mark differs from a fault on the GUI thread; signal, address and backtrace
  // meet the same expectations.
  expectRecordOfNullWrite(record, false);
  expectCrashReport(record.value(QStringLiteral("instruction pointer")));

  // No case, no recovery option: the default button restarts the program as it was started.
  m_display.typeKey(dialog, XK_Return);
  ASSERT_TRUE(m_program.waitForFinished(startTimeoutMs));
  EXPECT_EQ(m_program.exitCode(), 128 + SIGSEGV);
  // The login was not seeded again, so the new program stops at its login window, which is enough
  // to prove the restart.
  EXPECT_NE(waitForWindow(QStringLiteral("系统登录")), 0UL);
}

TEST_F(CrashRecoveryTest, FaultWhileTheAllocatorIsLockedIsReportedByAFreshProcess)
{
  start(QStringLiteral("allocator"), {});
  ASSERT_NE(waitForWindow(mainWindowTitle()), 0UL);
  openGate();

  // The report in the failing process stalls at its first allocation: the process ends with
  // its record, and the one it started shows the report.
  ASSERT_TRUE(m_program.waitForFinished(startTimeoutMs));
  // The process ends by SIGABRT, so the code is 128 + 6 = 134 and not the 139 of a plain
  // segmentation fault.
  EXPECT_EQ(m_program.exitCode(), 128 + SIGABRT);
  // Awaited only after the first process has ended, so the dialog must belong to another one.
  const Window dialog = waitForWindow(crashTitle);
  ASSERT_NE(dialog, 0UL);
  const QMap<QString, QString> record = readRecord();
  EXPECT_EQ(record.value(QStringLiteral("signal")), QStringLiteral("6 SIGABRT"));
  EXPECT_TRUE(record.value(QStringLiteral("thread")).endsWith(QStringLiteral("(GUI thread)")));
  // The report is built by the new process, yet its address has to match the record that the
  // failed one left behind.
  expectCrashReport(record.value(QStringLiteral("instruction pointer")), QStringLiteral("0x6"));

  // Nothing to recover: the default button starts the program anew.
  m_display.typeKey(dialog, XK_Return);
  EXPECT_NE(waitForWindow(QStringLiteral("系统登录")), 0UL);
}

TEST_F(ProgramRunTest, ResetStartTellsTheUserAndRegistersTheFileAssociation)
{
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString entry = dataHome + QStringLiteral("/applications/sorvane.desktop");
  // An entry left by an earlier run would make the later wait succeed at once.
  QFile::remove(entry);
  // An empty fault name, and the release program in place of the fault build.
  start(QString(), { QStringLiteral("reset") }, QStringLiteral(PROGRAM_EXECUTABLE));

  const Window done = waitForWindow(QStringLiteral("提示"));
  ASSERT_NE(done, 0UL);
  EXPECT_FALSE(QFile::exists(entry)); // only once the message is closed
  m_display.requestClose(done);
  // Polled, because the other process writes the entry some time after its message closes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(entry); }, startTimeoutMs));
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // arg() fills in "%1" only and leaves "%f", which in a desktop entry stands for the file being
  // opened. The quotes keep a program path with spaces in one piece.
  EXPECT_TRUE(file.readAll().contains(
    QStringLiteral("Exec=\"%1\" %f").arg(QStringLiteral(PROGRAM_EXECUTABLE)).toUtf8()));
  EXPECT_TRUE(QFile::exists(dataHome + QStringLiteral("/mime/packages/sorvane-ivex.xml")));

  const Window window = waitForWindow(mainWindowTitle());
  ASSERT_NE(window, 0UL);
  m_display.requestClose(window);
  // The end is awaited before the error output is read, so that the output is complete.
  ASSERT_TRUE(m_program.waitForFinished(startTimeoutMs));
  EXPECT_TRUE(m_program.readAllStandardError().contains("主程序重置完成"));
}
