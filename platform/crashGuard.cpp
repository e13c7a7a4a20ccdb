#include "platform/crashGuard.h"

#include "platform/ProcessLaunch.h"

#include <QDir>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>

#include <thread>

#include <execinfo.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
// The report runs on this stack when the GUI thread faults: a dialog, its event loop and a save
// need far more than the usual signal stack, and a stack overflow leaves no room at all.
constexpr size_t handlerStackSize = 16 * 1024 * 1024;
constexpr int maxBacktraceFrames = 64;
constexpr long watchStepNs = 100L * 1000 * 1000;
constexpr int stallSteps = crashReportStallSeconds * 10;

// Everything the handler needs is prepared here beforehand: it may neither allocate nor lock.
struct GuardState
{
  char dumpFolder[4096] = {};
  long utcOffsetSeconds = 0;
  pid_t guiThread = 0;
  int wakeGuiThread[2] = { -1, -1 };
  std::atomic<CrashReporter> reporter{ nullptr };
  std::atomic<int> faultSignal{ 0 };
  std::atomic<pid_t> faultThread{ 0 };
  char errorCode[hexTextSize] = {};
  char errorAddress[hexTextSize] = {};

  // The report's watchdog sleeps on `reportStarted` until a fault hands over to a report, then
  // counts the report's signs of life.
  sem_t reportStarted;
  std::atomic<bool> reportArmed{ false };
  std::atomic<unsigned> signsOfLife{ 0 };
  // The fresh process, started with the error code and address; none without a program. Never
  // freed, so that a fault while the program's static objects are destroyed still finds it.
  ProcessLaunch* freshProcess = nullptr;
  std::atomic<bool> freshStarted{ false };
};

GuardState guard;

pid_t currentThreadId()
{
  return static_cast<pid_t>(syscall(SYS_gettid));
}

[[noreturn]] void endProcess(int signal)
{
  _exit(128 + signal);
}

void writeText(int fd, const char* text)
{
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(fd, text, left);
    if (written <= 0)
      return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

void writeDecimal(int fd, long long value)
{
  char digits[24];
  int at = sizeof digits;
  digits[--at] = '\0';
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                          : static_cast<unsigned long long>(value);
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (negative)
    digits[--at] = '-';
  writeText(fd, digits + at);
}

void writeHex(int fd, unsigned long long value)
{
  char text[hexTextSize];
  formatHexText(value, text);
  writeText(fd, text);
}

const char* signalName(int signal)
{
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "?";
  }
}

unsigned long long instructionPointer(const void* context)
{
  const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<unsigned long long>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<unsigned long long>(user->uc_mcontext.pc);
#else
  (void)user;
  return 0;
#endif
}

// Creates every missing folder of the dump folder, as mkdir -p would.
void makeDumpFolder()
{
  char path[sizeof guard.dumpFolder];
  std::memcpy(path, guard.dumpFolder, sizeof path);
  for (char* at = path + 1; *at; ++at) {
    if (*at == '/') {
      *at = '\0';
      mkdir(path, 0700);
      *at = '/';
    }
  }
  mkdir(path, 0700);
}

void copyFile(const char* source, int target)
{
  const int fd = open(source, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) {
    if (write(target, buffer, static_cast<size_t>(count)) != count)
      break;
  }
  close(fd);
}

void writeRecord(int signal, const siginfo_t* info, unsigned long long ip)
{
  makeDumpFolder();
  char name[crashRecordNameSize];
  formatCrashRecordName(static_cast<long long>(time(nullptr)) + guard.utcOffsetSeconds, name);
  char path[sizeof guard.dumpFolder + crashRecordNameSize + 1];
  const size_t folderLength = std::strlen(guard.dumpFolder);
  std::memcpy(path, guard.dumpFolder, folderLength);
  path[folderLength] = '/';
  std::memcpy(path + folderLength + 1, name, crashRecordNameSize);

  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return;
  writeText(fd, "Sorvane System crash record\nsignal: ");
  writeDecimal(fd, signal);
  writeText(fd, " ");
  writeText(fd, signalName(signal));
  writeText(fd, "\nsi_code: ");
  writeDecimal(fd, info ? info->si_code : 0);
  writeText(fd, "\nfault address: ");
  writeHex(fd, info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0);
  writeText(fd, "\ninstruction pointer: ");
  writeHex(fd, ip);
  writeText(fd, "\nprocess: ");
  writeDecimal(fd, getpid());
  writeText(fd, "\nthread: ");
  writeDecimal(fd, currentThreadId());
  writeText(fd, currentThreadId() == guard.guiThread ? " (GUI thread)" : "");
  writeText(fd, "\nbacktrace:\n");
  void* frames[maxBacktraceFrames];
  backtrace_symbols_fd(frames, backtrace(frames, maxBacktraceFrames), fd);
  writeText(fd, "maps:\n");
  copyFile("/proc/self/maps", fd);
  close(fd);
}

[[noreturn]] void waitForTheEnd()
{
  for (;;)
    pause();
}

// Hands the report of the first fault to a fresh process and ends this one. Starting a prepared
// launch allocates nothing, so it works even where the allocator's lock is held for good.
[[noreturn]] void continueInFreshProcess()
{
  if (guard.freshStarted.exchange(true))
    waitForTheEnd(); // the first caller ends the process
  if (guard.freshProcess)
    guard.freshProcess->start();
  endProcess(guard.faultSignal.load());
}

// A fault while another one is handled.
[[noreturn]] void onFurtherFault(int signal)
{
  const pid_t thread = currentThreadId();
  // The report itself, or what it relies on, is broken: it always runs on the GUI thread.
  if (guard.reportArmed.load() && thread == guard.guiThread)
    continueInFreshProcess();
  // The record of the first fault faulted: it is as complete as it gets.
  if (!guard.reportArmed.load() && guard.faultThread.load() == thread)
    endProcess(signal);
  // Any other thread is parked: the report goes on, and ends the process when it is done (or the
  // watchdog hands it over).
  waitForTheEnd();
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
  int none = 0;
  if (!guard.faultSignal.compare_exchange_strong(none, signal))
    onFurtherFault(signal);
  guard.faultThread = currentThreadId();

  const unsigned long long ip = instructionPointer(context);
  writeRecord(signal, info, ip);
  formatHexText(static_cast<unsigned long long>(signal), guard.errorCode);
  formatHexText(ip, guard.errorAddress);

  const CrashReporter reporter = guard.reporter.load();
  if (!reporter)
    endProcess(signal);
  guard.reportArmed = true;
  sem_post(&guard.reportStarted);
  if (currentThreadId() == guard.guiThread) {
    // Best effort: the GUI thread carries on here, on the handler's stack.
    reporter(guard.errorCode, guard.errorAddress);
    endProcess(signal);
  }
  const char wake = 1;
  if (write(guard.wakeGuiThread[1], &wake, 1) != 1)
    continueInFreshProcess();
  // The GUI thread ends the process once the report is done, or the watchdog hands it over;
  // this thread must never go on.
  waitForTheEnd();
}

void reportWorkerFault()
{
  char wake = 0;
  if (read(guard.wakeGuiThread[0], &wake, 1) != 1)
    return;
  const int signal = guard.faultSignal.load();
  if (const CrashReporter reporter = guard.reporter.load())
    reporter(guard.errorCode, guard.errorAddress);
  endProcess(signal);
}

// Runs on a thread of its own, asleep until a fault hands over to a report.
void watchReport()
{
  while (sem_wait(&guard.reportStarted) != 0) {
  }
  const timespec step = { 0, watchStepNs };
  unsigned seen = guard.signsOfLife.load();
  for (int quiet = 0; quiet < stallSteps; ++quiet) {
    nanosleep(&step, nullptr);
    const unsigned now = guard.signsOfLife.load();
    if (now != seen) {
      seen = now;
      quiet = 0;
    }
  }
  continueInFreshProcess();
}

// The fresh process is made ready here, as the handler may not allocate; it starts with the
// fatal signals at their default and no blocked signal, whatever state the thread that starts it
// is in.
void prepareFreshProcess(const QString& program)
{
  if (program.isEmpty())
    return;
  // It writes to this program's diagnostic output, which may be a pipe closed once this program
  // has ended: a broken pipe must not end the report as well.
  auto fresh = std::make_unique<ProcessLaunch>(
    program, QStringList{ QString::fromLatin1(freshReportArgument), QString(), QString() },
    std::vector<ChildDescriptor>(), std::vector<QByteArray>(), ProcessLaunch::BrokenPipe::AsHere);
  fresh->useArgumentBuffer(2, guard.errorCode);
  fresh->useArgumentBuffer(3, guard.errorAddress);
  if (fresh->isReady())
    guard.freshProcess = fresh.release();
}

bool installHandlerStack()
{
  void* stack = mmap(nullptr, handlerStackSize, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED)
    return false;
  stack_t alternate = {};
  alternate.ss_sp = stack;
  alternate.ss_size = handlerStackSize;
  return sigaltstack(&alternate, nullptr) == 0;
}

} // namespace

void installCrashGuard(const QString& dumpFolder, const QString& program)
{
  const QByteArray folder = QDir::cleanPath(QDir(dumpFolder).absolutePath()).toLocal8Bit();
  if (folder.size() >= static_cast<int>(sizeof guard.dumpFolder) - crashRecordNameSize - 1)
    return;
  std::memcpy(guard.dumpFolder, folder.constData(), static_cast<size_t>(folder.size()) + 1);
  const time_t now = time(nullptr);
  tm local = {};
  localtime_r(&now, &local);
  guard.utcOffsetSeconds = local.tm_gmtoff;
  guard.guiThread = currentThreadId();
  // The first call loads what backtrace needs, which the handler could not do safely.
  void* frames[1];
  backtrace(frames, 1);

  // Without a program to start, a stalled report still ends the process.
  prepareFreshProcess(program);
  if (sem_init(&guard.reportStarted, 0, 0) == 0)
    std::thread(watchReport).detach();
  if (pipe2(guard.wakeGuiThread, O_CLOEXEC) == 0) {
    auto* notifier = new QSocketNotifier(guard.wakeGuiThread[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { reportWorkerFault(); });
  }
  installHandlerStack();
  struct sigaction action = {};
  action.sa_sigaction = onFatalSignal;
  // SA_NODEFER lets a fault inside the report reach the handler again, which ends the process.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : fatalSignals)
    sigaction(signal, &action, nullptr);
}

void setCrashReporter(CrashReporter reporter)
{
  guard.reporter = reporter;
}

void crashReportAlive()
{
  ++guard.signsOfLife;
}

void formatCrashRecordName(long long localSeconds, char (&name)[crashRecordNameSize])
{
  // Civil date from days since 1970-01-01 (H. Hinnant's algorithm): localtime is not
  // async-signal-safe.
  long long days = localSeconds / 86400;
  long long secondOfDay = localSeconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra =
    (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthIndex = (5 * dayOfYear + 2) / 153;
  const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  const long long fields[] = {
    year, month, day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60
  };
  const int widths[] = { 4, 2, 2, 2, 2, 2 };
  int at = 0;
  for (int i = 0; i < 6; ++i) {
    long long value = fields[i];
    for (int digit = widths[i] - 1; digit >= 0; --digit) {
      name[at + digit] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    at += widths[i];
    name[at++] = i < 5 ? '-' : '.';
  }
  std::memcpy(name + at, "dmp", 4);
}

void formatHexText(unsigned long long value, char (&text)[hexTextSize])
{
  static const char digits[] = "0123456789abcdef";
  char reversed[16];
  int count = 0;
  do {
    reversed[count++] = digits[value & 0xf];
    value >>= 4;
  } while (value != 0);
  text[0] = '0';
  text[1] = 'x';
  for (int i = 0; i < count; ++i)
    text[2 + i] = reversed[count - 1 - i];
  text[2 + count] = '\0';
}

} // namespace platform
