/*
 * Fills in the test data path from a build-time macro when the variable is unset or empty.
 */
#include "useBuildTestDataUnlessSet.h"

#include <QByteArray>

void useBuildTestDataUnlessSet()
{
  if (qEnvironmentVariableIsEmpty("SORVANE_TEST_DATA"))
    qputenv("SORVANE_TEST_DATA", QByteArray(SORVANE_BUILD_TEST_DATA));
}
