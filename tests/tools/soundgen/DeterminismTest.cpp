// Two runs of the generator give the same bytes: a second run, with a different number of
// worker threads, into a fresh folder must reproduce every file of the build's assets.

#include "tests/tools/soundgen/SoundAssets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace qv::soundgen::test {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) {
      const std::string rel = fs::relative(e.path(), root).string();
      if (rel == "presets.json" || rel.rfind("Audio/", 0) == 0) {
        out.insert(rel);
      }
    }
  }
  return out;
}

TEST(SoundDeterminism, ASecondRunReproducesEveryByte) {
  const fs::path built = assetsDir();
  const fs::path again = fs::temp_directory_path() / ("quorvel_soundgen_again_" + std::to_string(::getpid()));
  fs::remove_all(again);
  const unsigned threads = std::max(2u, std::thread::hardware_concurrency() / 2);
  const std::string cmd = std::string("\"") + QUORVEL_SOUNDGEN_EXE + "\" --out \"" + again.string() +
                          "\" --jobs " + std::to_string(threads);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  const auto a = filesUnder(built);
  const auto b = filesUnder(again);
  EXPECT_EQ(a, b);
  EXPECT_GT(a.size(), 300u);
  for (const auto& rel : a) {
    if (b.count(rel) != 0) {
      EXPECT_TRUE(bytesOf(built / rel) == bytesOf(again / rel)) << rel << " differs between runs";
    }
  }
  fs::remove_all(again);
}

}  // namespace
}  // namespace qv::soundgen::test
