#pragma once

#include <QString>

// The program's answer to a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): a crash
// record written with async-signal-safe calls only, then the crash report on the GUI thread.
// A report that stops showing signs of life (the fault left the allocator locked, or the GUI
// thread waits for the thread that faulted) goes on in a fresh process: the program started
// with `freshReportArgument`, the error code and the error address.
namespace platform {

// Shows the crash report for the error code and address texts ("0x" and lower-case hex digits:
// the signal number and the instruction pointer). It runs on the GUI thread; when it returns,
// the process ends.
using CrashReporter = void (*)(const char* errorCode, const char* errorAddress);

// Installs the handler; call once, on the GUI thread, which also gets the alternate stack the
// handler runs on. Every fault then writes the record "yyyy-MM-dd-hh-mm-ss.dmp" (local time)
// into `dumpFolder`, which is created when missing. Until a reporter is set the process ends
// right after the record. `program` is the executable that continues a stalled report.
void installCrashGuard(const QString& dumpFolder, const QString& program);

// From now on a fault is reported: a fault on the GUI thread at once, on the handler's stack; a
// fault on another thread through the GUI thread's event loop, while the faulting thread waits.
// The reporter calls `crashReportAlive` at least every `crashReportStallSeconds`; a report
// silent for longer, or one that faults itself, is continued by a fresh process and this one
// ends.
void setCrashReporter(CrashReporter reporter);
void crashReportAlive();
constexpr int crashReportStallSeconds = 10;
constexpr char freshReportArgument[] = "crashreport";

// The formatting the handler uses, without allocating.
constexpr int crashRecordNameSize = 24; // "yyyy-MM-dd-hh-mm-ss.dmp" and its terminating zero
constexpr int hexTextSize = 19;         // "0x", 16 digits and the terminating zero
// The record name for `localSeconds`, seconds since 1970-01-01 00:00 of local time.
void formatCrashRecordName(long long localSeconds, char (&name)[crashRecordNameSize]);
// "0x" and the lower-case hexadecimal digits of `value` without leading zeros ("0x0" for 0).
void formatHexText(unsigned long long value, char (&text)[hexTextSize]);

} // namespace platform
