// Opening the shipped sample against the least any reader of the file must do. Each iteration
// times, one after the other so load on the machine touches all three alike:
//   bare reader  - read the file, inflate, Base64, walk the fields, parse the scene (ive reader);
//   design model - the case file decoded, the scene read and the design model loaded from it;
//   window       - the main window opening the file until the first frame of the case is drawn.
// The counters design_ratio and window_ratio give the two opens as multiples of the bare reader.
// It draws, so it needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bin/openRatioBench
#include "readBareCase.h"

#include "app/CaseFile.h"
#include "app/MainWindow.h"
#include "design/OSGDesignModel.h"
#include "design/readCaseScene.h"
#include "resources/registerResources.h"
#include "scene/QtOSGScene.h"

#include <benchmark/benchmark.h>

#include <osg/Node>

#include <QElapsedTimer>
#include <QFutureWatcherBase>
#include <QTest>

namespace {

constexpr int openTimeoutMs = 120000;
constexpr int windowWidthPx = 1280;
constexpr int windowHeightPx = 800;

const QString sampleCaseFile = QStringLiteral(SAMPLE_CASE_FILE);

double elapsedMs(const QElapsedTimer& timer)
{
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

bool openDesignModel(const QString& path)
{
  const CaseFile::DecodeResult file = CaseFile::readFile(path);
  if (!file.ok())
    return false;
  const osg::ref_ptr<osg::Node> scene = design::readCaseScene(file.record.sceneData);
  bool modified = false;
  const osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
  return scene && model->loadDesign(scene.get(), true, nullptr);
}

class WindowOpen
{
public:
  WindowOpen()
    : m_window(UserInfo{})
  {
    m_window.resize(windowWidthPx, windowHeightPx);
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window))
      return;
    m_scene = m_window.findChild<QtOSGScene*>();
    m_reader = m_window.findChild<QFutureWatcherBase*>(QStringLiteral("readWatcher"));
    if (m_scene)
      QObject::connect(m_scene, &QOpenGLWidget::frameSwapped, [this] {
        if (m_loaded)
          ++m_framesSinceLoad;
      });
  }

  bool ready() const { return m_scene && m_reader; }

  // Milliseconds until the first frame after the case is loaded; negative when never drawn.
  double open(const QString& path)
  {
    m_window.closeCase();
    QCoreApplication::processEvents();
    m_loaded = false;
    m_framesSinceLoad = 0;
    QElapsedTimer timer;
    timer.start();
    m_window.openFile(path);
    const bool drawn = QTest::qWaitFor(
      [this] {
        if (!m_loaded && !m_reader->isRunning() && m_scene->hasModel("DESIGNMODEL"))
          m_loaded = true;
        return m_framesSinceLoad > 0;
      },
      openTimeoutMs);
    return drawn ? elapsedMs(timer) : -1.0;
  }

private:
  MainWindow m_window;
  QtOSGScene* m_scene = nullptr;
  QFutureWatcherBase* m_reader = nullptr;
  bool m_loaded = false;
  int m_framesSinceLoad = 0;
};

void openSampleAgainstBareReader(benchmark::State& state)
{
  resources::registerResources();
  WindowOpen window;
  if (!window.ready()) {
    state.SkipWithError("no display or no 3D view: run under xvfb-run");
    return;
  }
  double bareMs = 0;
  double designMs = 0;
  double windowMs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (!readBareCase(sampleCaseFile)) {
      state.SkipWithError("the bare reader could not read the sample");
      return;
    }
    bareMs += elapsedMs(timer);
    timer.restart();
    if (!openDesignModel(sampleCaseFile)) {
      state.SkipWithError("the sample could not be loaded into a design model");
      return;
    }
    designMs += elapsedMs(timer);
    const double drawnMs = window.open(sampleCaseFile);
    if (drawnMs < 0) {
      state.SkipWithError("the sample case was not drawn");
      return;
    }
    windowMs += drawnMs;
    state.SetIterationTime(drawnMs / 1000.0);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bareMs / iterations;
  state.counters["design_ms"] = designMs / iterations;
  state.counters["window_ms"] = windowMs / iterations;
  state.counters["design_ratio"] = designMs / bareMs;
  state.counters["window_ratio"] = windowMs / bareMs;
}

BENCHMARK(openSampleAgainstBareReader)
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond)
  ->Iterations(5);

} // namespace
