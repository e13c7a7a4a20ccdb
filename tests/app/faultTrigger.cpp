#include "faultTrigger.h"

#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

namespace faultTrigger {

namespace {

constexpr int pollMs = 100;

QString mode()
{
  return qEnvironmentVariable("SORVANE_TEST_FAULT");
}

[[gnu::noinline]] void writeThroughNull()
{
  volatile int* volatile target = nullptr;
  *target = 1;
}

// The block is too big for the thread's cache and the fast bins, so glibc checks the second free
// with the arena locked and aborts right there, leaving the lock held as heap corruption does.
[[gnu::noinline]] void freeTwice()
{
  constexpr size_t blockSize = 4096;
  void* volatile block = std::malloc(blockSize);
  void* volatile neighbour = std::malloc(blockSize); // keeps the block out of the top chunk
  std::free(block);
  std::free(block);
  std::free(neighbour);
}

} // namespace

void beforeMainWindow()
{
  if (mode() == QLatin1String("early"))
    writeThroughNull();
}

void afterStartUp(MainWindow& window)
{
  const QString fault = mode();
  if (fault != QLatin1String("gui") && fault != QLatin1String("worker") &&
      fault != QLatin1String("allocator"))
    return;
  const bool caseGiven = QCoreApplication::arguments().size() > 1;
  auto* timer = new QTimer(&window);
  QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, fault, caseGiven] {
    const QString gate = qEnvironmentVariable("SORVANE_TEST_FAULT_GATE");
    if ((caseGiven && window.currentPath().isEmpty()) || !QFile::remove(gate))
      return;
    timer->stop();
    const QString edit = qEnvironmentVariable("SORVANE_TEST_FAULT_EDIT");
    if (!edit.isEmpty())
      window.addDescriptions(edit);
    if (fault == QLatin1String("gui"))
      writeThroughNull();
    else if (fault == QLatin1String("allocator"))
      freeTwice();
    else
      QtConcurrent::run(writeThroughNull);
  });
  timer->start(pollMs);
}

} // namespace faultTrigger
