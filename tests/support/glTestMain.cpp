#include "TemporaryConfigHome.h"

#include "geometry/gslErrorHandling.h"
#include "platform/installFontSubstitutions.h"
#include "platform/setCompatibilitySurfaceFormat.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  TemporaryConfigHome configHome;
  platform::setCompatibilitySurfaceFormat();
  QApplication app(argc, argv);
  platform::installFontSubstitutions();
  geometry::switchOffGslAbort();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
