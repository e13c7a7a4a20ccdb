# The scene checker runs as a real child process: the tests need it built and know where it is,
# and time it on the sample case the build writes.
sorvane_add_tests(scenecheck_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/IsolatedSceneCheckTest.cpp
  LIBRARIES scenecheck casefile sorvane_osg)
target_compile_definitions(scenecheck_tests PRIVATE
  "SCENE_CHECKER=\"$<TARGET_FILE:sorvane-scenecheck>\""
  "SAMPLE_CASE_FILE=\"$<TARGET_FILE_DIR:makeSampleCase>/sorvanesystem_sample.ivex\"")
add_dependencies(scenecheck_tests sorvane-scenecheck sampleCase)
