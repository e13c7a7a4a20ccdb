#include "app/MainWindow.h"
#include "app/MaximisedMinimumSize.h"
#include "app/fillAvailableScreen.h"
#include "resources/registerResources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Xlib's macros would clash with the names above.
#include "XDisplay.h"

namespace {

constexpr int startTimeoutMs = 20000;

std::string rectText(const QRect& rect)
{
  return QStringLiteral("%1x%2%3%4%5%6")
    .arg(rect.width())
    .arg(rect.height())
    .arg(rect.x() < 0 ? QString() : QStringLiteral("+"))
    .arg(rect.x())
    .arg(rect.y() < 0 ? QString() : QStringLiteral("+"))
    .arg(rect.y())
    .toStdString();
}

} // namespace

TEST(MainWindowGlTest, ShownWindowHasAUsableOpenGLContextAndDrawsItsTools)
{
  resources::registerResources();
  QTranslator texts;
  ASSERT_TRUE(texts.load(QStringLiteral(":/sorvane_system_zh.qm")));
  QCoreApplication::installTranslator(&texts);
  MainWindow window({});
  window.showMaximized();
  ASSERT_TRUE(window.hasUsableOpenGL()); // a working machine never restarts into "openglfail"
  app::fillAvailableScreen(window);
  // A window manager maximises the window a while after the show.
  const QRect available = window.screen()->availableGeometry();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() == available; }, startTimeoutMs))
    << "frame " << rectText(window.frameGeometry()) << " on " << rectText(available);
  EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("menuFile"))->title(), QStringLiteral("文件"));

  const QImage picture = window.grab().toImage();
  ASSERT_FALSE(picture.isNull());
  const QByteArray folder = qgetenv("SORVANE_SCREENSHOT_DIR");
  if (!folder.isEmpty())
    picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/mainwindow.png"));
  // The 3D view's background and the tool strips differ: the picture is not one flat colour.
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 17) {
    for (int x = 0; x < picture.width(); x += 17)
      colours.insert(picture.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20);
}

// Shown as start-up shows it, the window stays maximised with its frame filling the screen's
// available area, also under a window manager that adds a title bar; its minimum never exceeds
// that maximised size, so the manager can restore it onto the screen and maximise it again, also
// after 全屏 (which the animation uses too).
TEST(MainWindowGlTest, MaximisedWindowLiesOnTheScreenAndTheManagerCanResizeIt)
{
  resources::registerResources();
  MainWindow window({});
  window.move(0, 0);
  window.showMaximized();
  // Start-up's look for the first frame lets the window manager map the window meanwhile.
  ASSERT_TRUE(window.hasUsableOpenGL());
  app::fillAvailableScreen(window);
  new app::MaximisedMinimumSize(window);
  window.setMaximumSize(window.screen()->size());
  const QRect available = window.screen()->availableGeometry();
  const auto maximisedOnTheScreen = [&] {
    return QTest::qWaitFor(
      [&] { return window.isMaximized() && window.frameGeometry() == available; }, startTimeoutMs);
  };
  ASSERT_TRUE(maximisedOnTheScreen())
    << "frame " << rectText(window.frameGeometry()) << " on " << rectText(available);
  EXPECT_TRUE(available.contains(window.geometry()));
  EXPECT_TRUE(
    QTest::qWaitFor([&] { return window.minimumSize() == window.size(); }, startTimeoutMs));

  auto* fullScreen = window.findChild<QAction*>(QStringLiteral("actionFullScreen"));
  ASSERT_TRUE(fullScreen);
  fullScreen->setEnabled(true); // offered with a case; the command itself needs none
  fullScreen->trigger();
  EXPECT_TRUE(QTest::qWaitFor(
    [&] { return window.isFullScreen() && window.geometry() == window.screen()->geometry(); },
    startTimeoutMs));
  fullScreen->trigger();
  EXPECT_TRUE(maximisedOnTheScreen())
    << "frame " << rectText(window.frameGeometry()) << " on " << rectText(available);

  // Restored, the window and its frame stay on the screen.
  window.showNormal();
  EXPECT_TRUE(QTest::qWaitFor(
    [&] { return !window.isMaximized() && available.contains(window.frameGeometry()); },
    startTimeoutMs))
    << "frame " << rectText(window.frameGeometry()) << " on " << rectText(available);
  window.showMaximized();
  EXPECT_TRUE(maximisedOnTheScreen())
    << "frame " << rectText(window.frameGeometry()) << " on " << rectText(available);
}

// "applyupdate" only installs the package it names: no login, no window, and no display needed;
// a package that is not there is refused with the step's own exit status.
TEST(RunModeTest, ApplyUpdateNeedsNoDisplayAndRefusesAMissingPackage)
{
  QTemporaryDir downloads;
  ASSERT_TRUE(downloads.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // A window system that cannot start without a display: a window would end the step at once.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(SORVANE_EXECUTABLE),
                { QStringLiteral("applyupdate"), downloads.filePath(QStringLiteral("Update.zip")) });
  ASSERT_TRUE(program.waitForFinished(startTimeoutMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 2);
}

TEST(RunModeTest, OpenGLFailShowsOnlyTheMessageAndReturnsZero)
{
  XDisplay display;
  ASSERT_TRUE(display.isOpen());
  QProcess program;
  program.start(QStringLiteral(SORVANE_EXECUTABLE), { QStringLiteral("openglfail") });
  ASSERT_TRUE(program.waitForStarted());

  Window box = 0;
  ASSERT_TRUE(QTest::qWaitFor(
    [&] { return (box = display.findWindow(QStringLiteral("严重错误"))) != 0; }, startTimeoutMs));
  EXPECT_EQ(display.findWindow(QStringLiteral("系统登录")), 0UL);
  display.requestClose(box);
  ASSERT_TRUE(program.waitForFinished(startTimeoutMs));
  EXPECT_EQ(program.exitCode(), 0);
}

TEST(RunModeTest, ClosingTheLoginEndsTheProgramWithoutAMainWindow)
{
  XDisplay display;
  ASSERT_TRUE(display.isOpen());
  QProcess program;
  program.start(QStringLiteral(SORVANE_EXECUTABLE), QStringList());
  ASSERT_TRUE(program.waitForStarted());

  Window login = 0;
  ASSERT_TRUE(QTest::qWaitFor(
    [&] { return (login = display.findWindow(QStringLiteral("系统登录"))) != 0; }, startTimeoutMs));
  display.requestClose(login);
  ASSERT_TRUE(program.waitForFinished(startTimeoutMs));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_FALSE(program.readAllStandardError().contains("主程序启动完成"));
}
