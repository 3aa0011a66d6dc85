// Where a test finds the build's outputs and the sources, run by ctest or on its own
// (./build-asan/tests/app/loops/app_loops_test): the variables ctest sets (QUORVEL_ASSETS,
// QUORVEL_BUILD_DIR, QUORVEL_SOURCE_DIR) when they are there, else the build tree the test
// program sits in (the nearest folder above it with a CMakeCache.txt) and the source folder
// that tree was configured from. When a folder cannot be found, or lacks what the build puts
// in it, the test program stops at once with a message naming what is missing and how to
// make it, instead of tests failing one by one on empty paths. Any thread (found once).
#pragma once

#include <filesystem>

namespace qv::test {

const std::filesystem::path& buildDir();
// The generated assets: sounds, atlas, word files (the build's assets/ folder).
const std::filesystem::path& assetsDir();
const std::filesystem::path& sourceDir();

}  // namespace qv::test
