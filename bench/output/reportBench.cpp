// Composing the full case report of the staged fixture (three stages, every section) through
// the main window's report command, in seconds, with the time of each section as counters. It
// draws off screen, so it needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bin/reportBench
// With SORVANE_REPORT_PDF set, the last report composed is written to that path, to compare the
// pages of two builds.
#include "app/MainWindow.h"
#include "output/PDFDocDialog.h"
#include "output/PDFDocOptionDialog.h"
#include "output/PDFDocument.h"
#include "output/PDFView.h"
#include "resources/registerResources.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"

#include <benchmark/benchmark.h>

#include <poppler-qt5.h>

#include <QAction>
#include <QApplication>
#include <QFutureWatcherBase>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

constexpr int openTimeoutMs = 120000;
constexpr int reportTimeoutMs = 300000;

// Runs the report command once and answers its windows: all sections, then closes the report
// without saving. The section times of the composition land in `timings`.
bool composeOnce(MainWindow& window, QMap<QString, double>& timings)
{
  bool composed = false;
  QTimer responder;
  QObject::connect(&responder, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* options = qobject_cast<PDFDocOptionDialog*>(modal)) {
      options->findChild<QPushButton*>(QStringLiteral("finish"))->click();
    } else if (auto* report = qobject_cast<PDFDocDialog*>(modal)) {
      if (!report->isComposing() && !composed) {
        timings = report->sectionTimings();
        composed = true;
        const QString path = qEnvironmentVariable("SORVANE_REPORT_PDF");
        if (!path.isEmpty() && report->pdfView()->document()) {
          std::unique_ptr<Poppler::PDFConverter> converter(
            report->pdfView()->document()->popplerDocument()->pdfConverter());
          converter->setOutputFileName(path);
          converter->convert();
        }
        // Closed from the event loop: the save question it asks needs this timer again.
        QTimer::singleShot(0, report, &QWidget::close);
      }
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->button(QMessageBox::No)->click();
    }
  });
  responder.start(10);
  window.findChild<QAction*>(QStringLiteral("actionViewReport"))->trigger();
  return QTest::qWaitFor([&] { return composed && !QApplication::activeModalWidget(); },
                         reportTimeoutMs);
}

void composeStagedReport(benchmark::State& state)
{
  resources::registerResources();
  MainWindow window{ UserInfo{} };
  window.resize(1280, 800);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  auto* scene = window.findChild<QtOSGScene*>();
  auto* reader = window.findChild<QFutureWatcherBase*>(QStringLiteral("readWatcher"));
  window.openFile(QStringLiteral(STAGED_CASE_FILE));
  if (!QTest::qWaitFor(
        [&] {
          return !reader->isRunning() && scene->hasModel("DESIGNMODEL") &&
                 window.findChild<StageManageWidget*>();
        },
        openTimeoutMs)) {
    state.SkipWithError("the staged fixture did not open");
    return;
  }

  QMap<QString, double> sums;
  for (auto _ : state) {
    QMap<QString, double> timings;
    if (!composeOnce(window, timings)) {
      state.SkipWithError("the report was not composed");
      return;
    }
    double total = 0.0;
    for (auto it = timings.begin(); it != timings.end(); ++it) {
      sums[it.key()] += it.value();
      total += it.value();
    }
    state.SetIterationTime(total);
  }
  for (auto it = sums.begin(); it != sums.end(); ++it)
    state.counters[it.key().toStdString()] =
      benchmark::Counter(it.value() / static_cast<double>(state.iterations()));
}

BENCHMARK(composeStagedReport)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
