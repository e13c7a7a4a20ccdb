# -DSORVANE_SANITIZE=address,undefined (any list -fsanitize= takes) instruments every target.
# Qt, Mesa and fontconfig keep allocations to the end of a process, so programs the build runs
# (SORVANE_BUILD_TOOL_ENV) look for no leaks; the tests look for them with the third-party
# suppressions of tests/support/lsan.supp.
set(SORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize= takes them")
set(SORVANE_BUILD_TOOL_ENV "")
if(SORVANE_SANITIZE)
  add_compile_options(-fsanitize=${SORVANE_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${SORVANE_SANITIZE})
  set(SORVANE_BUILD_TOOL_ENV ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
endif()
