# The fuzzing build (-DQUORVEL_FUZZ=ON, clang only). Every library of the project is compiled
# with libFuzzer's coverage instrumentation, so the fuzzer sees the branches of the parsers it
# drives, not only those of the small target files; everything also runs under AddressSanitizer
# and UndefinedBehaviorSanitizer. Only the fuzz targets link libFuzzer itself (with its main);
# other executables of the tree get the sanitizer runtimes, which stub the coverage hooks.
# Build it in a tree of its own: fuzz/run.sh does, and ./test.sh calls that.
option(QUORVEL_FUZZ "Instrument everything for libFuzzer and build the fuzz targets (clang only)" OFF)

if(QUORVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUORVEL_FUZZ needs clang: configure a fresh tree with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()

# quorvel_fuzz_target(NAME SOURCES ... DEPS ...): a libFuzzer executable, built only with
# QUORVEL_FUZZ.
function(quorvel_fuzz_target name)
  if(NOT QUORVEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  quorvel_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_FUZZ_TARGETS ${name})
endfunction()
