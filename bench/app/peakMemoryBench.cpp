// Peak resident memory of the three states a user meets, each against the process it runs in:
//   bareReader     - the sample read by the bare reader (readBareCase.h), nothing shown;
//   emptyWindow    - the main window shown full screen without a case, until its first frame;
//   sampleInWindow - the same window with the sample open, until the first frame of the case.
// Peak memory belongs to a process, so each state needs a process of its own to be read apart
// from the others; scripts/peak-memory runs them that way and prints them side by side. The
// counters: start_MB is what the process held when the benchmark began (libraries, the
// application), peak_MB the process's peak (VmHWM) when the state was reached. It draws, so it
// needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bin/peakMemoryBench --benchmark_filter=<name>
#include "readBareCase.h"

#include "app/MainWindow.h"
#include "app/fillAvailableScreen.h"
#include "resources/registerResources.h"
#include "scene/QtOSGScene.h"

#include <benchmark/benchmark.h>

#include <QFutureWatcherBase>
#include <QTest>

#include <sys/resource.h>

namespace {

constexpr int openTimeoutMs = 120000;
constexpr double kibPerMib = 1024.0;

const QString sampleCaseFile = QStringLiteral(SAMPLE_CASE_FILE);

// The process's peak resident set so far, in MiB.
double peakResidentMib()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / kibPerMib;
}

void reportPeak(benchmark::State& state, double startMib)
{
  state.counters["start_MB"] = startMib;
  state.counters["peak_MB"] = peakResidentMib();
}

// The main window as the program shows it after the login, with its first frame drawn.
class ShownWindow
{
public:
  ShownWindow()
    : m_window(UserInfo{})
  {
    resources::registerResources();
    m_window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&m_window))
      return;
    app::fillAvailableScreen(m_window);
    m_scene = m_window.findChild<QtOSGScene*>();
    m_reader = m_window.findChild<QFutureWatcherBase*>(QStringLiteral("readWatcher"));
    if (m_scene)
      QObject::connect(m_scene, &QOpenGLWidget::frameSwapped, [this] { ++m_frames; });
  }

  bool ready() const { return m_scene && m_reader; }

  bool waitForFrame()
  {
    m_frames = 0;
    m_scene->update();
    return QTest::qWaitFor([this] { return m_frames > 0; }, openTimeoutMs);
  }

  // Whether the case was loaded and a frame of it drawn.
  bool open(const QString& path)
  {
    m_window.openFile(path);
    const bool loaded = QTest::qWaitFor(
      [this] { return !m_reader->isRunning() && m_scene->hasModel("DESIGNMODEL"); }, openTimeoutMs);
    return loaded && waitForFrame();
  }

private:
  MainWindow m_window;
  QtOSGScene* m_scene = nullptr;
  QFutureWatcherBase* m_reader = nullptr;
  int m_frames = 0;
};

void bareReader(benchmark::State& state)
{
  const double startMib = peakResidentMib();
  for (auto _ : state) {
    if (!readBareCase(sampleCaseFile)) {
      state.SkipWithError("the bare reader could not read the sample");
      return;
    }
  }
  reportPeak(state, startMib);
}

// The window drawn once empty, then with `casePath` open unless it is empty.
void windowPeak(benchmark::State& state, const QString& casePath)
{
  const double startMib = peakResidentMib();
  for (auto _ : state) {
    ShownWindow window;
    if (!window.ready() || !window.waitForFrame()) {
      state.SkipWithError("no display or no 3D view: run under xvfb-run");
      return;
    }
    if (!casePath.isEmpty() && !window.open(casePath)) {
      state.SkipWithError("the sample case was not drawn");
      return;
    }
    reportPeak(state, startMib);
  }
}

void emptyWindow(benchmark::State& state)
{
  windowPeak(state, QString());
}

void sampleInWindow(benchmark::State& state)
{
  windowPeak(state, sampleCaseFile);
}

// One iteration each: a peak is reached once per process.
BENCHMARK(bareReader)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(emptyWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sampleInWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
