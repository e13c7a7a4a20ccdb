// Opening the shipped sample case through the main window, end to end until the first frame of
// the loaded case is on screen, in milliseconds. It draws, so it needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bench/app/openSampleBench
#include "app/MainWindow.h"
#include "resources/registerResources.h"
#include "scene/QtOSGScene.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFutureWatcherBase>
#include <QTest>

#include <memory>

namespace {

constexpr int openTimeoutMs = 120000;
constexpr int windowWidthPx = 1280;
constexpr int windowHeightPx = 800;

void openSampleUntilFirstFrame(benchmark::State& state)
{
  resources::registerResources();
  MainWindow window{ UserInfo{} };
  window.resize(windowWidthPx, windowHeightPx);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  auto* scene = window.findChild<QtOSGScene*>();
  auto* reader = window.findChild<QFutureWatcherBase*>(QStringLiteral("readWatcher"));
  if (!scene || !reader) {
    state.SkipWithError("main window without its 3D view");
    return;
  }
  bool loaded = false;
  int framesSinceLoad = 0;
  QObject::connect(scene, &QOpenGLWidget::frameSwapped, [&] {
    if (loaded)
      ++framesSinceLoad;
  });

  for (auto _ : state) {
    window.closeCase();
    QCoreApplication::processEvents();
    loaded = false;
    framesSinceLoad = 0;
    QElapsedTimer timer;
    timer.start();
    window.openFile(QStringLiteral(SAMPLE_CASE_FILE));
    const bool drawn = QTest::qWaitFor(
      [&] {
        if (!loaded && !reader->isRunning() && scene->hasModel("DESIGNMODEL"))
          loaded = true;
        return framesSinceLoad > 0;
      },
      openTimeoutMs);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!drawn) {
      state.SkipWithError("the sample case was not drawn");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
  }
}

BENCHMARK(openSampleUntilFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
