#include "geometry/gslErrorHandling.h"
#include "platform/installFontSubstitutions.h"
#include "platform/setCompatibilitySurfaceFormat.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The main of the benchmarks that open the main window: the program's own start-up set-up, with
// the window's settings kept in a folder of their own, never in the user's.
int main(int argc, char** argv)
{
  QTemporaryDir configHome;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path() + "/config"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(configHome.path() + "/data"));
  platform::setCompatibilitySurfaceFormat();
  QApplication app(argc, argv);
  platform::installFontSubstitutions();
  geometry::switchOffGslAbort();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
