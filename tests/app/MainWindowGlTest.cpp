#include "app/MainWindow.h"
#include "app/fillAvailableScreen.h"
#include "resources/registerResources.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>

namespace {

// The program's top-level windows as the X server sees them; no window manager runs under Xvfb,
// so every top-level window is a child of the root.
class XDisplay
{
public:
  XDisplay()
    : m_display(XOpenDisplay(nullptr))
  {}
  ~XDisplay()
  {
    if (m_display)
      XCloseDisplay(m_display);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool isOpen() const { return m_display != nullptr; }

  // The first mapped top-level window with this title, or 0.
  Window findWindow(const QString& title)
  {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
      return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(m_display, children[i], &attributes) &&
          attributes.map_state == IsViewable && windowTitle(children[i]) == title)
        found = children[i];
    }
    if (children)
      XFree(children);
    return found;
  }

  // Asks the window to close as a window manager's close button would.
  void requestClose(Window window)
  {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
  }

private:
  QString windowTitle(Window window)
  {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    QString title;
    if (XGetWindowProperty(m_display, window, name, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data) {
      title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(items));
      XFree(data);
    }
    return title;
  }

  Display* m_display;
};

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs)
      return false;
    QTest::qWait(50);
  }
  return true;
}

constexpr int startTimeoutMs = 20000;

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
  QTest::qWait(200);
  EXPECT_EQ(window.frameGeometry().size(), window.screen()->availableGeometry().size());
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

TEST(RunModeTest, ApplyUpdateEndsAtOnceWithoutAnyWindow)
{
  QProcess program;
  program.start(QStringLiteral(SORVANE_EXECUTABLE), { QStringLiteral("applyupdate") });
  ASSERT_TRUE(program.waitForFinished(startTimeoutMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

TEST(RunModeTest, OpenGLFailShowsOnlyTheMessageAndReturnsZero)
{
  XDisplay display;
  ASSERT_TRUE(display.isOpen());
  QProcess program;
  program.start(QStringLiteral(SORVANE_EXECUTABLE), { QStringLiteral("openglfail") });
  ASSERT_TRUE(program.waitForStarted());

  Window box = 0;
  ASSERT_TRUE(waitFor([&] { return (box = display.findWindow(QStringLiteral("严重错误"))) != 0; },
                      startTimeoutMs));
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
  ASSERT_TRUE(waitFor([&] { return (login = display.findWindow(QStringLiteral("系统登录"))) != 0; },
                      startTimeoutMs));
  display.requestClose(login);
  ASSERT_TRUE(program.waitForFinished(startTimeoutMs));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_FALSE(program.readAllStandardError().contains("主程序启动完成"));
}
