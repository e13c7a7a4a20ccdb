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

namespace app {

void installCrashHandler()
{
  platform::installCrashGuard(dataFolder());
}

void enableCrashReport()
{
  platform::setCrashReporter(&crashHandler);
}

void crashHandler(const char* errorCode, const char* errorAddress)
{
  MainWindow* window = mainWindowInstance;
  if (!window)
    return;
  qCritical("软件运行异常 %s %s", errorCode, errorAddress);
  // The picture comes from the screen as shown: drawing the window again could repeat the
  // fault.
  QPixmap screenshot;
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screenshot = screen->grabWindow(window->winId());

  QPointer<FeedbackDialog> dialog = new FeedbackDialog(false, window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  dialog->setSystemInfoSource(dialogs::getSystemInfo);
  dialog->setRestarter(&restartProgram);
  dialog->sendCrashReport(QString::fromLatin1(errorCode), QString::fromLatin1(errorAddress),
                          screenshot, window);
  if (dialog)
    dialog->exec();
}

} // namespace app
