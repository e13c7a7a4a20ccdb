#include "PrivateWindowManager.h"
#include "PrivateXServer.h"
#include "TemporaryConfigHome.h"
#include "useBuildTestDataUnlessSet.h"

#include "geometry/gslErrorHandling.h"
#include "platform/installFontSubstitutions.h"
#include "platform/restoreSignalDispositions.h"
#include "platform/setCompatibilitySurfaceFormat.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <iostream>

int main(int argc, char** argv)
{
  platform::restoreSignalDispositions();
  ::testing::InitGoogleTest(&argc, argv);
  // CTest lists every executable's tests before running any; listing needs no display.
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();

  // Each test process draws on its own X server, whatever display the caller has, so parallel
  // tests never see each other's windows and a run by hand needs no xvfb-run.
  PrivateXServer xServer;
  if (!xServer.isRunning()) {
    std::cerr << xServer.errorText().toLocal8Bit().constData() << '\n';
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("LIBGL_ALWAYS_SOFTWARE", "1");

  TemporaryConfigHome configHome;
  const PrivateWindowManager windowManager;
  if (!windowManager.errorText().isEmpty()) {
    std::cerr << windowManager.errorText().toLocal8Bit().constData() << '\n';
    return 1;
  }
  useBuildTestDataUnlessSet();
  platform::setCompatibilitySurfaceFormat();
  QApplication app(argc, argv);
  platform::installFontSubstitutions();
  geometry::switchOffGslAbort();
  return RUN_ALL_TESTS();
}
