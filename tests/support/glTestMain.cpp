#include "TemporaryConfigHome.h"

#include "geometry/gslErrorHandling.h"
#include "platform/installFontSubstitutions.h"
#include "platform/setCompatibilitySurfaceFormat.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // CTest lists every executable's tests before running any; listing needs no display.
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();

  TemporaryConfigHome configHome;
  platform::setCompatibilitySurfaceFormat();
  QApplication app(argc, argv);
  platform::installFontSubstitutions();
  geometry::switchOffGslAbort();
  return RUN_ALL_TESTS();
}
