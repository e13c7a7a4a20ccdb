# The scene tree panel: rows built from case roots, their boxes and their lifetime.
sorvane_add_tests(scene_tree_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtOSGTreeTest.cpp
  LIBRARIES scene)
