#include "faultTrigger.h"

#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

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

} // namespace

void beforeMainWindow()
{
  if (mode() == QLatin1String("early"))
    writeThroughNull();
}

void afterStartUp(MainWindow& window)
{
  const QString fault = mode();
  if (fault != QLatin1String("gui") && fault != QLatin1String("worker"))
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
    else
      QtConcurrent::run(writeThroughNull);
  });
  timer->start(pollMs);
}

} // namespace faultTrigger
