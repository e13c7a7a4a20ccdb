#include "app/MainWindow.h"
#include "app/MaximisedMinimumSize.h"
#include "app/crashHandler.h"
#include "app/fillAvailableScreen.h"
#include "app/mainWindowInstance.h"
#include "app/restartProgram.h"
#include "app/splashSize.h"
#include "geometry/gslErrorHandling.h"
#include "online/LoginDialog.h"
#include "online/UpdateDialog.h"
#include "online/fileSignature.h"
#include "online/updateInstallation.h"
#include "platform/crashGuard.h"
#include "platform/installFontSubstitutions.h"
#include "platform/restoreSignalDispositions.h"
#include "platform/setCompatibilitySurfaceFormat.h"
#include "resources/registerResources.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>
#include <QTranslator>

#include <memory>
#include <utility>

#ifdef SORVANE_FAULT_TRIGGER
#include "faultTrigger.h"
#endif

namespace {

// Read as an image: a pixmap read from a file would stay in the pixmap cache after the splash.
std::unique_ptr<QSplashScreen> showSplash()
{
  QImage picture(QStringLiteral(":/Resources/splashscreen.png"));
  const QSize box = app::splashSize(QApplication::desktop()->width(), picture.size());
  if (!box.isEmpty())
    picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  auto splash = std::make_unique<QSplashScreen>(QPixmap::fromImage(std::move(picture)));
  splash->show();
  return splash;
}

} // namespace

// Start-up runs in a fixed order: later steps rely on earlier ones (the OpenGL check needs the
// shown window, the argument actions the finished one).
int main(int argc, char* argv[])
{
  platform::restoreSignalDispositions();
  // The administrator step of an update installs a package the user's process fetched and
  // checked, and nothing else: no display, no window, no network.
  if (argc > 1 && qstrcmp(argv[1], "applyupdate") == 0)
    return online::applyUpdateStep(argc, argv, online::vendorPublicKey());

  platform::setCompatibilitySurfaceFormat();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("sorvane"));
  QCoreApplication::setApplicationName(QStringLiteral("sorvane"));
  QGuiApplication::setDesktopFileName(QStringLiteral("sorvane"));
  app::captureProgramPath();
  app::installCrashHandler();
#ifdef SORVANE_FAULT_TRIGGER
  faultTrigger::beforeMainWindow();
#endif
  resources::registerResources();
  platform::installFontSubstitutions();
  geometry::switchOffGslAbort();
  // An ELF file has no icon of its own; the program's logo stands in for it.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/Resources/sorvane-logo-gray.png")));

  QTranslator ownTexts;
  if (ownTexts.load(QStringLiteral(":/sorvane_system_zh.qm")))
    QCoreApplication::installTranslator(&ownTexts);
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral(":/qt_zh_CN.qm")))
    QCoreApplication::installTranslator(&qtTexts);

  const QStringList arguments = QCoreApplication::arguments();
  const QString arg = arguments.value(1);

  if (arg == QLatin1String(platform::freshReportArgument)) {
    // A crashed process could not show its report: only the crash dialog runs here.
    app::continueCrashReport(arguments.mid(2));
    return 0;
  }
  if (arg == QLatin1String("openglfail")) {
    QMessageBox::critical(
      nullptr, QStringLiteral("严重错误"),
      QStringLiteral("若要继续运行此程序，请升级您的图形硬件（GPU）或设备驱动程序"),
      QMessageBox::Ok);
    return 0;
  }

  std::unique_ptr<QSplashScreen> splash = showSplash();
  QCoreApplication::processEvents();

  UserInfo userInfo;
  QPointer<LoginDialog> login = new LoginDialog(&userInfo);
  login->setAttribute(Qt::WA_DeleteOnClose); // the dialog deletes itself when it closes
  login->setModal(true);
  splash->finish(login);
  login->show();
  login->setArgument(arg);
  login->loginIfAutoLogin();
  // Closing the dialog while the automatic login waited for the service has already ended it.
  if (!login || !login->isVisible() || login->exec() != QDialog::Accepted)
    return 0;
  // Hidden since the login showed; its picture would stay in memory for the whole session.
  splash.reset();

  MainWindow window(userInfo);
  // A window manager restores a maximised window to where it was first placed; at the smallest
  // size the window then has, only the screen's corner keeps it on the screen.
  window.move(0, 0);
  window.showMaximized();
  window.checkOpenGL();
  app::fillAvailableScreen(window);
  mainWindowInstance = &window;
  app::enableCrashReport();
#ifdef SORVANE_FAULT_TRIGGER
  faultTrigger::afterStartUp(window);
#endif

  if (QFileInfo(arg).suffix() == QLatin1String("ivex"))
    window.openFile(arg);
  if (arg == QLatin1String("recovery"))
    window.openFile(arguments.value(2));
  if (arg == QLatin1String("reset")) {
    QMessageBox::information(nullptr, QStringLiteral("提示"), QStringLiteral("软件重置完成！"),
                             QMessageBox::Ok);
    window.registerFileAssociation();
    qInfo("主程序重置完成");
  }
  if (arg == QLatin1String("update")) {
    QMessageBox::information(nullptr, QStringLiteral("提示"), QStringLiteral("软件更新完成！"),
                             QMessageBox::Ok);
    auto* history = new UpdateDialog(HistoryPage, mainWindowInstance);
    if (history->showUpdateHistory())
      history->show();
    window.registerFileAssociation();
    qInfo("主程序更新完成");
  }

  // The silent check waits for the service inside the event loop, so that the window can be
  // closed meanwhile like at any other time.
  QTimer::singleShot(0, &window, &MainWindow::createUpdateChecker);
  window.reportLogin();

  new app::MaximisedMinimumSize(window);
  window.setMaximumSize(QApplication::desktop()->size());
  qInfo("主程序启动完成");
  return QApplication::exec();
}
