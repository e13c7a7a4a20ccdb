#include "TemporaryConfigHome.h"
#include "useBuildTestDataUnlessSet.h"

#include "geometry/gslErrorHandling.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  TemporaryConfigHome configHome;
  useBuildTestDataUnlessSet();
  QCoreApplication app(argc, argv);
  geometry::switchOffGslAbort();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
