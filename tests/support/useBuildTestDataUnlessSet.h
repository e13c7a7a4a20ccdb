#pragma once

// Points SORVANE_TEST_DATA at the data this build generated for the tests (the sample cases)
// unless the caller chose another folder, so a test executable finds its data when run by hand
// as well as under CTest.
void useBuildTestDataUnlessSet();
