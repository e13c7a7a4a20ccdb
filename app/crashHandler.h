#pragma once

#include <QStringList>

// The program's crash filter: a fault writes a crash record into the data folder and, once the
// main window exists, brings up the crash report, from which the user restarts the program
// (after saving a recovery copy of a modified case when asked).
namespace app {

// Installs the filter; call on the GUI thread once the application object has its names and
// the program path is captured. Until `enableCrashReport`, a fault only writes its record and
// ends the process.
void installCrashHandler();
// From now on a fault shows the crash report over `mainWindowInstance`.
void enableCrashReport();

// Grabs the main window, sends the crash report with `errorCode` and `errorAddress` and shows
// the crash dialog until it is closed or the program restarts. Nothing without a main window.
void crashHandler(const char* errorCode, const char* errorAddress);

// The crash report continued in a fresh process, started with the program's crash-report
// argument: the crash dialog with `arguments` (error code, then error address) but without a
// window to grab or a case to recover; it sends the report and offers the restart. Returns
// when the dialog has ended.
void continueCrashReport(const QStringList& arguments);

} // namespace app
