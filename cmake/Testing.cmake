include(GoogleTest)

# One GoogleTest executable per subsystem folder and label. The label says what the tests need:
#   unit - nothing but the process; gui - Qt widgets on the offscreen platform;
#   gl   - a real OpenGL context; each test process starts an X server of its own.
# The test mains set up their platform and find the build's generated data themselves
# (SORVANE_TEST_DATA overrides the folder), so an executable runs by hand exactly as under CTest.
# Test code spends its time in the optimised libraries it calls; optimising the test sources
# themselves only lengthened the build.
function(sorvane_lightly_optimised target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
endfunction()

# Test code compiles with the shared precompiled header of its kind (the gl tests use the gui
# tests' one), in batches.
function(sorvane_test_compile target label)
  sorvane_warnings(${target})
  sorvane_lightly_optimised(${target})
  if(label STREQUAL "gl")
    set(label gui)
  endif()
  target_precompile_headers(${target} REUSE_FROM testpch_${label})
  sorvane_moc_without_precompiled(${target})
  # Says so when a definition keeps a source from the shared header, which slows the build.
  target_compile_options(${target} PRIVATE -Winvalid-pch)
  sorvane_unity(${target})
endfunction()

# Fixtures and helpers that several test programs (or benchmarks) use build once, as a library
# the programs link. LABEL picks the precompiled header: the smallest kind that every user shares.
function(sorvane_add_test_helpers name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC GTest::gtest ${ARG_LIBRARIES}
    PRIVATE testheaders_${ARG_LABEL})
  sorvane_test_compile(${name} ${ARG_LABEL})
endfunction()

function(sorvane_add_tests name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_LABEL MATCHES "^(unit|gui|gl)$")
    message(FATAL_ERROR "sorvane_add_tests(${name}): LABEL must be unit, gui or gl")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport_${ARG_LABEL} ${ARG_LIBRARIES})
  sorvane_test_compile(${name} ${ARG_LABEL})
  set(properties LABELS ${ARG_LABEL} TIMEOUT 300)
  if(ARG_LABEL STREQUAL "gui")
    list(APPEND properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
