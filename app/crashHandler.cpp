#include "app/crashHandler.h"

#include "app/MainWindow.h"
#include "app/dataFolder.h"
#include "app/mainWindowInstance.h"
#include "app/restartProgram.h"
#include "dialogs/systemInfo.h"
#include "online/FeedbackDialog.h"
#include "platform/crashGuard.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace app {

void installCrashHandler()
{
  platform::installCrashGuard(dataFolder(), programPath());
}

void enableCrashReport()
{
  platform::setCrashReporter(&crashHandler);
}

namespace {

// The report's signs of life for the crash filter's watchdog, given while its event loops run.
// A fault that left the allocator locked stops the report at its first allocation, before any.
void keepReportAlive(QObject* report)
{
  auto* beat = new QTimer(report);
  QObject::connect(beat, &QTimer::timeout, [] { platform::crashReportAlive(); });
  beat->start(platform::crashReportStallSeconds * 1000 / 4);
  platform::crashReportAlive();
}

void runCrashDialog(const QString& errorCode, const QString& errorAddress,
                    const QPixmap& screenshot, MainWindow* window)
{
  QPointer<FeedbackDialog> dialog = new FeedbackDialog(false, window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  dialog->setSystemInfoSource(dialogs::getSystemInfo);
  dialog->setRestarter(&restartProgram);
  dialog->sendCrashReport(errorCode, errorAddress, screenshot, window);
  if (dialog)
    dialog->exec();
}

} // namespace

void crashHandler(const char* errorCode, const char* errorAddress)
{
  MainWindow* window = mainWindowInstance;
  if (!window)
    return;
  keepReportAlive(window);
  qCritical("软件运行异常 %s %s", errorCode, errorAddress);
  // The picture comes from the screen as shown: drawing the window again could repeat the
  // fault.
  QPixmap screenshot;
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screenshot = screen->grabWindow(window->winId());

  runCrashDialog(QString::fromLatin1(errorCode), QString::fromLatin1(errorAddress), screenshot,
                 window);
}

void continueCrashReport(const QStringList& arguments)
{
  qCritical("软件运行异常 %s %s", qUtf8Printable(arguments.value(0)),
            qUtf8Printable(arguments.value(1)));
  runCrashDialog(arguments.value(0), arguments.value(1), QPixmap(), nullptr);
}

} // namespace app
