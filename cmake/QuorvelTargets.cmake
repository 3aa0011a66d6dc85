# Helpers every CMakeLists.txt of the project uses.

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

# quorvel_test(NAME SOURCES ... [DEPS ...]): one GoogleTest binary, registered with ctest.
function(quorvel_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  quorvel_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QUORVEL_ASSETS=${QUORVEL_ASSETS_DIR};QUORVEL_BUILD_DIR=${CMAKE_BINARY_DIR};QUORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(name IN_LIST QUORVEL_THREAD_TESTS)
    set_tests_properties(${name} PROPERTIES LABELS threads)
  endif()
endfunction()
