# -DSORVANE_SANITIZE=address,undefined (any list -fsanitize= takes) instruments every target.
# Every program then stops at its first finding and counts its leaks, except those that
# sanitizerDefaults.cpp lays at third-party libraries' door; programs the build runs
# (SORVANE_BUILD_TOOL_ENV) look for no leaks.
set(SORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize= takes them")
set(SORVANE_BUILD_TOOL_ENV "")
if(SORVANE_SANITIZE)
  add_compile_options(-fsanitize=${SORVANE_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${SORVANE_SANITIZE})
  set(SORVANE_BUILD_TOOL_ENV ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
  # The defaults are found only in a program's own objects, so each executable links them.
  add_library(sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizerDefaults.cpp)
  set_target_properties(sanitizer_defaults PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  link_libraries(
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:sanitizer_defaults>>)
endif()
