// Where benchmarks find the build's assets: QUORVEL_ASSETS, else the build tree's assets beside
// the benchmark's folder (build/bench/..).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qv::bench {

inline std::filesystem::path assetsFolder() {
  if (const char* dir = std::getenv("QUORVEL_ASSETS")) return dir;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

}  // namespace qv::bench
