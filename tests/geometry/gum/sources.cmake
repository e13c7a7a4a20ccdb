# Tests of the gum of a jaw, on the synthetic dentition.
sorvane_add_test_helpers(gumfixtures LABEL unit SOURCES gum/gumFixtures.cpp
  LIBRARIES geometry dentition)

list(APPEND GEOMETRY_TEST_SOURCES
  gum/BorderPointSetTest.cpp
  gum/FixedGumSurfaceStoreTest.cpp
  gum/GumMeshTest.cpp
  gum/SurfaceArrayUpdateTest.cpp
  gum/gumSceneBuildersTest.cpp
  gum/printGumMessagesTest.cpp
)
list(APPEND GEOMETRY_TEST_LIBRARIES gumfixtures dentition)

# The gum rendered with the teeth under a real OpenGL context (Xvfb); the picture is written
# beside the build for a look.
sorvane_add_tests(gum_gl_tests LABEL gl
  SOURCES gum/gumRenderTest.cpp
  LIBRARIES gumfixtures geometry dentition)
