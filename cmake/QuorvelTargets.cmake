# Helpers every CMakeLists.txt of the project uses.
include(GoogleTest)

# Adds each listed folder that has a CMakeLists.txt. A macro, not a function, so that lists a
# folder hands up with PARENT_SCOPE (the benchmark sources) reach the folder that called it.
macro(quorvel_add_existing_subdirs)
  foreach(quorvel_subdir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${quorvel_subdir}/CMakeLists.txt)
      add_subdirectory(${quorvel_subdir})
    endif()
  endforeach()
endmacro()

# Warnings as errors on our own code; third-party headers come in as system includes.
# GCC 12's -Wrestrict and -Wstringop-overflow misfire on std::string and std::vector copies once
# inlined at -O3 (GCC bugs 105651 and 106199, mended in 13); they are switched off there.
function(quorvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow)
  endif()
endfunction()

# quorvel_library(NAME SOURCES ... [DEPS ...]): a static library of our own code.
# Headers are included from the repository root: #include "platform/log/Log.h".
function(quorvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  quorvel_warnings(${name})
endfunction()

# quorvel_test(NAME SOURCES ... [DEPS ...] [TIMEOUT SECONDS] [WHOLE]): one GoogleTest program.
# Each of its cases becomes a ctest test of its own, named NAME.Suite.Case and labelled NAME
# (ctest -R NAME or -L NAME runs one program), so ctest runs the cases in parallel and names the
# one that failed. WHOLE keeps the program one ctest test: for programs whose cases share
# something of the process (a server it starts once, a network namespace it enters).
# TIMEOUT is per ctest test (default 600 s). Properties for every test of the program:
# quorvel_test_properties().
function(quorvel_test name)
  cmake_parse_arguments(ARG "WHOLE" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} quorvel_test_paths GTest::gtest_main GTest::gmock)
  quorvel_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  # A test program also finds these by itself (tests/harness/TestPaths); ctest states them.
  set(environment "QUORVEL_ASSETS=${QUORVEL_TEST_ASSETS_DIR}" "QUORVEL_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "QUORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  # Each test carries its program's name as a label; the threaded ones also "threads", which the
  # ThreadSanitizer tree runs (tests/CMakeLists.txt lists them).
  set(labels ${name})
  if(name IN_LIST QUORVEL_THREAD_TESTS)
    list(APPEND labels threads)
  endif()
  if(ARG_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}" ENVIRONMENT "${environment}")
    set_property(GLOBAL PROPERTY quorvel_test_whole_${name} TRUE)
    return()
  endif()
  # The cases are listed by running the program after it is linked. gtest_discover_tests splits
  # a list given in its PROPERTIES, so the properties are set by a file of our own that ctest
  # reads after the list of cases (the cases' names are in ${name}_cases there).
  gtest_discover_tests(${name} TEST_PREFIX ${name}. TEST_LIST ${name}_cases DISCOVERY_TIMEOUT 120)
  set(properties ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${properties} "")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties})
  string(REPLACE ";" "\\;" environment "${environment}")
  string(REPLACE ";" "\\;" labels "${labels}")
  quorvel_test_properties(${name} TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}" ENVIRONMENT "${environment}")
endfunction()

# quorvel_test_properties(NAME PROPERTY VALUE ...): set_tests_properties for every ctest test of
# a quorvel_test program, whether its cases are registered one by one or the program is WHOLE.
function(quorvel_test_properties name)
  get_property(whole GLOBAL PROPERTY quorvel_test_whole_${name})
  if(whole)
    set_tests_properties(${name} PROPERTIES ${ARGN})
    return()
  endif()
  set(line "if(${name}_cases)\n  set_tests_properties(\${${name}_cases} PROPERTIES")
  set(value_next FALSE)
  foreach(word IN LISTS ARGN)
    if(value_next)
      # A list value comes with its semicolons escaped (ENVIRONMENT above), so it stays one.
      string(APPEND line " \"${word}\"")
      set(value_next FALSE)
    else()
      string(APPEND line " ${word}")
      set(value_next TRUE)
    endif()
  endforeach()
  string(APPEND line ")\nendif()\n")
  file(APPEND ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake "${line}")
endfunction()
