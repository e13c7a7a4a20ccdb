/*
 * Runs the widget tests under a QApplication, on the "offscreen" platform unless the caller names
 * another. The environment is set up first, because Qt reads the platform name when the
 * application is created.
 */
#include "TemporaryConfigHome.h"
#include "useBuildTestDataUnlessSet.h"

#include "geometry/gslErrorHandling.h"
#include "platform/installFontSubstitutions.h"
#include "platform/restoreSignalDispositions.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  platform::restoreSignalDispositions();
  TemporaryConfigHome configHome;
  useBuildTestDataUnlessSet();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::installFontSubstitutions();
  geometry::switchOffGslAbort();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
