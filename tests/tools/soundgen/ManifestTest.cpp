// The manifest the main scene reads, the files it names, the demo tracks and the file format.

#include "tests/tools/soundgen/SoundAssets.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cctype>
#include <filesystem>
#include <set>

namespace qv::soundgen::test {
namespace {

namespace fs = std::filesystem;

// The file name without folder or extension: "Audio/a/fx3.flac" gives "fx3".
std::string stem(const std::string& path) { return fs::path(path).stem().string(); }

std::string upper(std::string s) {
  // std::toupper is undefined for negative values other than EOF, which a plain char can hold,
  // hence the cast to unsigned char first.
  for (char& c : s) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

TEST(SoundManifest, PresetsHaveSevenGroupsOfSixPadsAndTwelveShots) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object()) << "presets.json missing or not JSON in " << assetsDir();
  ASSERT_GE(m["presets"].size(), 6u);
  // Repeated values collapse in a set, so comparing its size with the number of presets after the
  // loop reveals duplicates.
  std::set<std::string> names;
  std::set<int> inds;
  for (const auto& p : m["presets"]) {
    const std::string name = p.value("name", "");
    SCOPED_TRACE(name);
    names.insert(name);
    inds.insert(p.value("ind", -1));
    // The fallbacks here are chosen to fail: a missing bpm reads as 0, a missing key as empty and
    // a missing ind as 99, so an absent field can't slip through.
    EXPECT_GT(p.value("bpm", 0.0), 60.0);
    EXPECT_FALSE(p.value("key", "").empty());
    EXPECT_LT(p.value("ind", 99), 78) << "ind 78 and up is the folder loader's";
    // The sizes are asserted rather than expected, because the fixed-count loops below index into
    // these arrays.
    ASSERT_EQ(p["groups"].size(), 7u);
    for (size_t g = 0; g < 7; ++g) {
      const auto& group = p["groups"][g];
      EXPECT_EQ(group.value("group", ""), kGroupNames[g]);
      ASSERT_EQ(group["clips"].size(), 6u);
      ASSERT_EQ(group["pads"].size(), 6u);
      for (size_t i = 0; i < 6; ++i) {
        const std::string clip = group["clips"][i];
        const std::string n = stem(clip);
        // The pad label is the clip name upper-cased minus its last character.
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(n.back()))) << clip;
        // Exactly one character is dropped, so "fx3" matches the group "fx", while "fx12" would
        // leave "fx1" and fail.
        EXPECT_EQ(upper(n.substr(0, n.size() - 1)), upper(kGroupNames[g])) << clip;
        EXPECT_TRUE(fs::exists(assetsDir() + "/" + clip)) << clip;
        // The expected label is the group name with a capital first letter and the pad number
        // counted from 1, so "fx" gives "Fx1" to "Fx6".
        std::string pad = kGroupNames[g];
        pad[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(pad[0])));
        EXPECT_EQ(group["pads"][i], pad + std::to_string(i + 1));
      }
    }
    ASSERT_EQ(p["shots"].size(), 12u);
    for (const auto& s : p["shots"]) {
      const std::string shot = s;
      // One-shots need the closing digit too, but their names aren't tied to a group.
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stem(shot).back()))) << shot;
      EXPECT_TRUE(fs::exists(assetsDir() + "/" + shot)) << shot;
    }
  }
  EXPECT_EQ(names.size(), m["presets"].size()) << "preset names must differ";
  EXPECT_EQ(inds.size(), m["presets"].size()) << "ind values must differ";
  for (const auto& p : m["presets"]) {
    for (const auto& g : p["groups"]) {
      for (const auto& c : g["clips"]) {
        // The search covers the whole path, so the folder is caught at any depth.
        EXPECT_EQ(std::string(c).find("78Preset"), std::string::npos)
            << "the start folder is not a manifest preset";
      }
    }
  }
}

TEST(SoundManifest, EveryClipIsStereoFlacAt44100) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  // Loops, one-shots and demos go into one list, so that the same format checks apply to all of
  // them.
  std::vector<std::string> paths;
  for (const auto& p : m["presets"]) {
    for (const auto& g : p["groups"]) {
      for (const auto& c : g["clips"]) {
        paths.push_back(c);
      }
    }
    for (const auto& s : p["shots"]) {
      paths.push_back(s);
    }
  }
  for (const auto& d : m["demos"]) {
    paths.push_back(d["path"]);
  }
  for (const auto& path : paths) {
    // libsndfile wants the format field to be zero before a file is opened for reading, and fills
    // the struct in while opening. The values therefore stay usable after the close.
    SF_INFO info{};
    SNDFILE* f = sf_open((assetsDir() + "/" + path).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << path;
    sf_close(f);
    EXPECT_EQ(info.samplerate, 44100) << path;
    EXPECT_EQ(info.channels, 2) << path;
    // The format field also carries the sample encoding, and the mask leaves just the container
    // type to compare.
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC) << path;
    EXPECT_GT(info.frames, 0) << path;
  }
}

TEST(SoundManifest, ThreeDemoTracksOfOneToTwoMinutes) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  ASSERT_EQ(m["demos"].size(), 3u);
  for (const auto& d : m["demos"]) {
    const std::string name = d.value("name", "");
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    const Clip c = loadClip(d.value("path", ""));
    ASSERT_TRUE(c.ok) << c.path;
    // The cast keeps the fraction, which integer division would drop: a track of 120.5 seconds
    // would count as 120 and pass the upper limit.
    const double seconds = static_cast<double>(c.frames) / c.rate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    // A peak of -1 dB is about 0.89 of full scale.
    EXPECT_LE(peakDb(c), -1.0);
    // A finished track, not a quiet sketch: loud enough to stand next to other music.
    EXPECT_GT(loudnessLufs(c), -17.0);
  }
}

}  // namespace
}  // namespace qv::soundgen::test
