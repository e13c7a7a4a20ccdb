# Most of our sources are a few dozen lines over the same scene-graph and Qt headers, and each
# object file compiled the inline and template code of those headers anew (a ten-line source
# took seconds). Compiling a target's sources in small batches does that once per batch. The
# batches stay small, so an edit recompiles a handful of sources, not a library.
# A "redefinition" error in a batch means two of its sources define the same file-local name:
# list them APART. An error inside the mesh headers means a modelling-kernel header came first:
# build that source ALONE. Configure with SORVANE_UNITY_BUILD=OFF for one object file per source
# (tools that read compile_commands.json see batches otherwise).
option(SORVANE_UNITY_BUILD "Compile the sources of each target in small batches" ON)
set(SORVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a batched target")

# sorvane_unity(target [ALONE source...] [APART "source source..."]...)
# ALONE names sources that keep an object file of their own: the heavy mesh-kernel sources (so
# they build beside the batches) and sources whose headers must not meet a neighbour's.
# Each APART list names sources that define the same file-local names; they go to different
# batches. Sources are batched in the order the target lists them; paths are relative to the
# calling directory, which must be the target's own when APART is used.
function(sorvane_unity target)
  cmake_parse_arguments(ARG "" "" "ALONE;APART" ${ARGN})
  if(NOT SORVANE_UNITY_BUILD)
    return()
  endif()
  # A batch includes its sources, so GCC takes their file-local classes (test fixtures) for a
  # header's and warns about them as bases of the tests' classes.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(NOT ARG_APART)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${SORVANE_UNITY_BATCH_SIZE})
    return()
  endif()

  # Explicit groups: each source joins the first batch with room and no source it must stay
  # apart from.
  set(alone "")
  foreach(source IN LISTS ARG_ALONE)
    get_filename_component(path ${source} ABSOLUTE)
    list(APPEND alone ${path})
  endforeach()
  get_target_property(sources ${target} SOURCES)
  set(group_count 0)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT source MATCHES "\\.cpp$" OR path IN_LIST alone)
      continue()
    endif()
    get_filename_component(name ${source} NAME)
    set(foes "")
    foreach(apart IN LISTS ARG_APART)
      string(REPLACE " " ";" apart "${apart}")
      if(name IN_LIST apart)
        list(APPEND foes ${apart})
      endif()
    endforeach()
    set(chosen "")
    if(group_count GREATER 0)
      math(EXPR last "${group_count} - 1")
      foreach(group RANGE ${last})
        list(LENGTH group_${group} size)
        if(size LESS SORVANE_UNITY_BATCH_SIZE)
          set(clash FALSE)
          foreach(member IN LISTS group_${group})
            if(member IN_LIST foes)
              set(clash TRUE)
            endif()
          endforeach()
          if(NOT clash)
            set(chosen ${group})
            break()
          endif()
        endif()
      endforeach()
    endif()
    if(chosen STREQUAL "")
      set(chosen ${group_count})
      math(EXPR group_count "${group_count} + 1")
      set(group_${chosen} "")
    endif()
    list(APPEND group_${chosen} ${name})
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP ${target}_${chosen})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
