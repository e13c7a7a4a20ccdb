#include <QApplication>
#include <benchmark/benchmark.h>

// The main of the benchmarks whose code needs an application: worker results come back through
// the event loop, and some operations show progress dialogs, which need no screen here.
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
