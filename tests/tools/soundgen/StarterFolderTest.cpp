// The start folder (Audio/78Preset) as the folder loader reads it: exactly 36 clips, 24
// loops named word_n for beat entries 1..24 and 12 one-shots named with the number from the
// third character on, all loops of one length.

#include "tests/tools/soundgen/SoundAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace qv::soundgen::test {
namespace {

namespace fs = std::filesystem;

bool allDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

TEST(SoundStarterFolder, ThirtySixClipsNamedForTheFolderLoader) {
  const fs::path dir = fs::path(assetsDir()) / "Audio" / "78Preset";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::set<int> loops;
  std::set<int> shots;
  std::set<int64_t> loopLengths;
  int clips = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    ++clips;
    const std::string name = e.path().stem().string();
    const Clip c = loadClip(e.path().string());
    ASSERT_TRUE(c.ok) << name;
    EXPECT_EQ(c.rate, 44100);
    EXPECT_EQ(c.channels, 2);
    EXPECT_LE(peakDb(c), -1.0) << name;
    const auto cut = name.find('_');
    if (cut != std::string::npos) {
      const std::string number = name.substr(cut + 1);
      ASSERT_TRUE(allDigits(number)) << name;
      const int n = std::stoi(number);
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 24);
      EXPECT_TRUE(loops.insert(n).second) << "two loops for entry " << n;
      loopLengths.insert(c.frames);
    } else {
      ASSERT_GT(name.size(), 2u) << name;
      const std::string number = name.substr(2);
      ASSERT_TRUE(allDigits(number)) << name;
      const int n = std::stoi(number);
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 12);
      EXPECT_TRUE(shots.insert(n).second) << "two one-shots for entry " << n;
    }
  }
  EXPECT_EQ(clips, 36);
  EXPECT_EQ(loops.size(), 24u);
  EXPECT_EQ(shots.size(), 12u);
  ASSERT_EQ(loopLengths.size(), 1u) << "all loops of the folder must be equally long";
  // Four bars at 120 BPM.
  EXPECT_EQ(*loopLengths.begin(), 352800);
}

}  // namespace
}  // namespace qv::soundgen::test
