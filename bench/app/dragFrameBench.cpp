// What dragging a tooth feels like in the main window on the shipped sample, measured from one
// mouse event sent to the 3D view until the frame that shows its effect has been composed and
// swapped (QOpenGLWidget::frameSwapped), in milliseconds:
//   dragStep    - one mouse move along the move dragger's X arrow: the tooth, its dragger, the
//                 arch curve and the overlaps follow (what every step of a drag costs);
//   dragRelease - letting go after a short move: the design takes the move, the tooth's gum is
//                 updated, and the frame shows the new gum;
//   redraw      - the same view drawn again with nothing changed: the floor of the two above,
//                 what the renderer alone takes for a frame of the window;
//   emptyFrame  - a frame of the same window with nothing in the 3D view drawn: what composing
//                 the window and putting it on screen take whatever the view shows, the floor
//                 of all three.
// Each also counts cpu_ms: the processor time of the whole program (the renderer's threads
// included) from the event to its frame, which a busy machine stretches far less than the wall
// time.
// Steps and drags alternate their direction so the tooth stays well inside the movement limit. The
// window fills a 1920x1080 screen, as the program does on such a display. It draws, so it needs
// one:
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bin/dragFrameBench
#include "app/MainWindow.h"
#include "resources/registerResources.h"
#include "scene/BaseDragger.h"
#include "scene/DraggerManager.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneViewer.h"

#include <benchmark/benchmark.h>

#include <osg/Camera>
#include <osg/Notify>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcherBase>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

namespace {

constexpr int openTimeoutMs = 120000;
constexpr int frameTimeoutMs = 20000;
constexpr int windowWidthPx = 1920;
constexpr int windowHeightPx = 1080;
// The upper right central incisor: in front in the home view, its dragger on screen.
const QString draggedTooth = QStringLiteral("上左1");
// How far along the arrow one step goes, and how far the press is from the dragger's origin.
constexpr double stepPx = 3.0;
constexpr int arrowNearPx = 20;
constexpr int arrowFarPx = 300;
// Lets frames a previous event asked for be drawn before the next event is timed.
constexpr int settleMs = 30;

// Counts the frames of the view whose painting started after arm(); the first such frame shows
// every event sent before arm() returned.
class FrameWatch : public QObject
{
public:
  explicit FrameWatch(QtOSGScene* scene)
    : m_scene(scene)
  {
    scene->installEventFilter(this);
    connect(scene, &QOpenGLWidget::frameSwapped, this, [this] {
      if (m_painted && m_loop)
        m_loop->quit();
    });
  }

  void arm() { m_painted = false; }

  // Waits for the first frame painted since arm(); false on time-out.
  bool waitForFrame()
  {
    QEventLoop loop;
    m_loop = &loop;
    bool timedOut = false;
    QTimer::singleShot(frameTimeoutMs, &loop, [&] {
      timedOut = true;
      loop.quit();
    });
    m_scene->update();
    loop.exec();
    m_loop = nullptr;
    return !timedOut;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == m_scene && event->type() == QEvent::Paint)
      m_painted = true;
    return false;
  }

private:
  QtOSGScene* m_scene;
  QEventLoop* m_loop = nullptr;
  bool m_painted = false;
};

// Whether a pick ray through the widget position meets the node in the dragger camera's scene.
bool draggerNodeAt(QtOSGScene& scene, const QPointF& at, const osg::Node* wanted)
{
  const double ratio = scene.devicePixelRatioF();
  const double viewportHeight = scene.viewer()->getCamera()->getViewport()->height();
  osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(
    osgUtil::Intersector::WINDOW, at.x() * ratio, viewportHeight - at.y() * ratio);
  osgUtil::IntersectionVisitor visitor(intersector.get());
  scene.draggerCamera()->accept(visitor);
  if (!intersector->containsIntersections())
    return false;
  const osg::NodePath& path = intersector->getFirstIntersection().nodePath;
  return std::find(path.begin(), path.end(), wanted) != path.end();
}

double processCpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

QPointF widgetPointOf(const QtOSGScene& scene, const osg::Vec3d& world)
{
  const osg::Camera* camera = scene.viewer()->getCamera();
  const osg::Vec3d window = world * camera->getViewMatrix() * camera->getProjectionMatrix() *
                            camera->getViewport()->computeWindowMatrix();
  const double ratio = scene.devicePixelRatioF();
  return QPointF(window.x() / ratio, (camera->getViewport()->height() - window.y()) / ratio);
}

struct Arrow
{
  QPointF at;
  QPointF direction; // unit, widget pixels
};

// A widget position on the move dragger's X arrow and the arrow's on-screen direction.
std::optional<Arrow> moveDraggerXArrow(QtOSGScene& scene)
{
  BaseDragger* dragger = scene.moveDragger();
  const osg::Vec3d origin = dragger->getMatrix().getTrans();
  const osg::Vec3d axis = dragger->getMatrix().getRotate() * osg::X_AXIS;
  const QPointF from = widgetPointOf(scene, origin);
  QPointF direction = widgetPointOf(scene, origin + axis) - from;
  direction /= std::hypot(direction.x(), direction.y());
  const osg::Node* arrow = dragger->getDragger(0);
  for (int t = arrowNearPx; t <= arrowFarPx; ++t) {
    const QPointF at = from + direction * t;
    if (draggerNodeAt(scene, at, arrow))
      return Arrow{ at, direction };
  }
  return std::nullopt;
}

// The main window with the sample open, drawn, a front tooth picked and the move dragger on it.
class DragWindow
{
public:
  DragWindow()
    : m_window(UserInfo{})
  {
    // The draggers note every step on standard output, which carries the benchmark's results.
    osg::setNotifyLevel(osg::WARN);
    m_window.resize(windowWidthPx, windowHeightPx);
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window))
      return;
    m_scene = m_window.findChild<QtOSGScene*>();
    auto* reader = m_window.findChild<QFutureWatcherBase*>(QStringLiteral("readWatcher"));
    if (!m_scene || !reader)
      return;
    m_frames = std::make_unique<FrameWatch>(m_scene);
    m_window.openFile(QStringLiteral(SAMPLE_CASE_FILE));
    if (!QTest::qWaitFor([&] { return !reader->isRunning() && m_scene->hasModel("DESIGNMODEL"); },
                         openTimeoutMs))
      return;
    frame();
    m_scene->selectToothByText(draggedTooth);
    m_scene->draggerManager()->selectDragger(m_scene->moveDragger()->getName());
    frame();
    if (m_scene->draggerManager()->targets().empty())
      return;
    m_arrow = moveDraggerXArrow(*m_scene);
  }

  bool ready() const { return m_arrow.has_value(); }

  // Each drag goes the other way along the arrow from the last one, so repeated drags leave the
  // tooth where it was.
  void press()
  {
    m_offsetPx = 0;
    m_directionSign = -m_directionSign;
    send(QEvent::MouseButtonPress, m_arrow->at, Qt::LeftButton, Qt::LeftButton);
  }
  // One step along the arrow, away from the press point and back on alternate calls.
  bool step()
  {
    m_offsetPx = m_offsetPx != 0.0 ? 0.0 : stepPx * m_directionSign;
    return send(QEvent::MouseMove, pointer(), Qt::NoButton, Qt::LeftButton);
  }
  bool release()
  {
    return send(QEvent::MouseButtonRelease, pointer(), Qt::LeftButton, Qt::NoButton);
  }
  // The view drawn again with nothing changed.
  bool redraw()
  {
    return timeUntilDrawn([] {});
  }

  // The view draws nothing from here on: neither the case nor the draggers.
  void hideScene()
  {
    m_scene->viewer()->getCamera()->setCullMask(0);
    m_scene->draggerCamera()->setNodeMask(0);
  }

  // Milliseconds of the last event sent until its frame was swapped.
  double lastMs() const { return m_lastMs; }
  // Processor milliseconds of the whole program over the same span.
  double lastCpuMs() const { return m_lastCpuMs; }

private:
  QPointF pointer() const { return m_arrow->at + m_arrow->direction * m_offsetPx; }

  void frame()
  {
    m_frames->arm();
    m_frames->waitForFrame();
    QTest::qWait(settleMs);
  }

  bool send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
  {
    return timeUntilDrawn([&] {
      QMouseEvent event(type, at, button, buttons, Qt::NoModifier);
      QApplication::sendEvent(m_scene, &event);
    });
  }

  // Times `action` and the frame drawn after it; false when no frame came.
  template<class Action>
  bool timeUntilDrawn(Action action)
  {
    QTest::qWait(settleMs);
    const double cpuBefore = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    action();
    m_frames->arm();
    const bool drawn = m_frames->waitForFrame();
    m_lastMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    m_lastCpuMs = processCpuMs() - cpuBefore;
    return drawn;
  }

  MainWindow m_window;
  QtOSGScene* m_scene = nullptr;
  std::unique_ptr<FrameWatch> m_frames;
  std::optional<Arrow> m_arrow;
  double m_offsetPx = 0;
  double m_directionSign = -1.0;
  double m_lastMs = 0;
  double m_lastCpuMs = 0;
};

// The iteration's wall time, and its processor time into the cpu_ms counter, an average over
// the iterations.
void record(benchmark::State& state, const DragWindow& window)
{
  state.SetIterationTime(window.lastMs() / 1000.0);
  benchmark::Counter& cpu = state.counters["cpu_ms"];
  cpu.flags = benchmark::Counter::kAvgIterations;
  cpu.value += window.lastCpuMs();
}

// Runs `body` on the window with the dragger ready, or marks the benchmark skipped.
template<class Body>
void onDragWindow(benchmark::State& state, Body body)
{
  resources::registerResources();
  DragWindow window;
  if (!window.ready()) {
    state.SkipWithError("no display, or the sample's tooth and its dragger are not on screen");
    return;
  }
  body(window);
}

void dragStep(benchmark::State& state)
{
  onDragWindow(state, [&state](DragWindow& window) {
    window.press();
    for (auto _ : state) {
      if (!window.step()) {
        state.SkipWithError("the step was not drawn");
        break;
      }
      record(state, window);
    }
    window.release();
  });
}

void dragRelease(benchmark::State& state)
{
  onDragWindow(state, [&state](DragWindow& window) {
    for (auto _ : state) {
      window.press();
      window.step();
      if (!window.release()) {
        state.SkipWithError("the release was not drawn");
        break;
      }
      record(state, window);
    }
  });
}

void redraw(benchmark::State& state)
{
  onDragWindow(state, [&state](DragWindow& window) {
    for (auto _ : state) {
      if (!window.redraw()) {
        state.SkipWithError("the view was not drawn");
        break;
      }
      record(state, window);
    }
  });
}

void emptyFrame(benchmark::State& state)
{
  onDragWindow(state, [&state](DragWindow& window) {
    window.hideScene();
    for (auto _ : state) {
      if (!window.redraw()) {
        state.SkipWithError("the view was not drawn");
        break;
      }
      record(state, window);
    }
  });
}

BENCHMARK(dragStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(dragRelease)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(redraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(emptyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
