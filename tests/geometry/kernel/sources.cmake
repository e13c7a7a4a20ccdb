# Tests of the modelling-kernel and mesh layer of the geometry library; they join geometry_tests.
list(APPEND GEOMETRY_TEST_SOURCES
  kernel/kernelFixtures.cpp
  kernel/meshConversionTest.cpp
  kernel/facePlacementTest.cpp
  kernel/curveLabelUpdateTest.cpp
  kernel/kernelShapesTest.cpp
  kernel/gumFillSurfaceTest.cpp
  kernel/boundaryCurveCacheTest.cpp
  kernel/failureGuardTest.cpp
)

# These tests build kernel shapes themselves.
list(APPEND GEOMETRY_TEST_LIBRARIES sorvane_occt)
