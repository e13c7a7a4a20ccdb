# Tests of the gum of a jaw, on the synthetic dentition.
list(APPEND GEOMETRY_TEST_SOURCES
  gum/gumFixtures.cpp
  gum/BorderPointSetTest.cpp
  gum/GumMeshTest.cpp
  gum/SurfaceArrayUpdateTest.cpp
  gum/gumSceneBuildersTest.cpp
)
list(APPEND GEOMETRY_TEST_LIBRARIES dentition)

# The gum rendered with the teeth under a real OpenGL context (Xvfb); the picture is written
# beside the build for a look.
sorvane_add_tests(gum_gl_tests LABEL gl
  SOURCES gum/gumFixtures.cpp gum/gumRenderTest.cpp
  LIBRARIES geometry dentition)
