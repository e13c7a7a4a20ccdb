/*
 * Runs the tests that need no GUI under a QCoreApplication, with the settings folders and the test
 * data path set before the application is created.
 */
#include "TemporaryConfigHome.h"
#include "useBuildTestDataUnlessSet.h"

#include "geometry/gslErrorHandling.h"
#include "platform/restoreSignalDispositions.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  platform::restoreSignalDispositions();
  TemporaryConfigHome configHome;
  useBuildTestDataUnlessSet();
  QCoreApplication app(argc, argv);
  geometry::switchOffGslAbort();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
