/*
 * Writes a complete sound pack to a temporary folder, clips first and then the manifest that names
 * them. The constructor leaves a good pack on disk and its manifest in memory; a test changes the
 * manifest and calls write, or overwrites single clips with writeClip.
 */
#include "tests/app/loops/PackFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <vector>

namespace pack_test {

namespace {
const char* kGroups[] = {"beat", "bass", "lead", "pad", "fx", "perc", "vox"};
// Runs parallel to kGroups: the same index gives a group's manifest name, which also starts its
// file names, and the prefix of its pads.
const char* kPads[] = {"Beat", "Bass", "Lead", "Pad", "Fx", "Perc", "Vox"};
}  // namespace

PackFixture::PackFixture() : dir_("quorvel-pack") {
  std::filesystem::create_directories(folder() / "Audio");
  nlohmann::json groups = nlohmann::json::array();
  for (int g = 0; g < 7; ++g) {
    nlohmann::json clips = nlohmann::json::array(), pads = nlohmann::json::array();
    for (int i = 1; i <= 6; ++i) {
      const std::string name = std::string(kGroups[g]) + std::to_string(i);
      writeClip("Audio/" + name + ".flac", kLoopFrames);
      clips.push_back("Audio/" + name + ".flac");
      pads.push_back(std::string(kPads[g]) + std::to_string(i));
    }
    groups.push_back({{"group", kGroups[g]}, {"clips", clips}, {"pads", pads}});
  }
  writeClip("Audio/shot1.flac", 4000);
  writeClip("Audio/shot2.flac", 4000);
  // In a braced list the JSON library makes an object if every element is a pair led by a string,
  // and an array otherwise. The extra braces make "presets" an array of one object.
  manifest = {{"presets",
               {{{"name", "Tiny Pack"},
                 {"ind", 0},
                 {"bpm", 120},
                 {"bars", 1},
                 {"groups", groups},
                 {"shots", {"Audio/shot1.flac", "Audio/shot2.flac"}}}}}};
  write();
}

void PackFixture::write() const { writeText(manifest.dump(2)); }

// Writes the text as it is, even if it is not valid JSON, and leaves the manifest member
// unchanged, so a later write replaces it.
void PackFixture::writeText(const std::string& text) const {
  std::ofstream out(folder() / "presets.json", std::ios::binary | std::ios::trunc);
  out << text;
}

void PackFixture::writeClip(const std::string& relative, int64_t frames, bool silent) const {
  const std::string path = file(relative).string();
  std::filesystem::create_directories(file(relative).parent_path());
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  const bool wav = relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".wav") == 0;
  info.format = (wav ? SF_FORMAT_WAV : SF_FORMAT_FLAC) | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // ASSERT_NE returns from this function only, which must therefore be void; the caller goes on.
  ASSERT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
  std::vector<short> block(8192);
  // The fixed seed makes the noise the same on every run.
  uint32_t x = 1;
  for (int64_t left = frames; left > 0;) {
    const auto n = static_cast<sf_count_t>(std::min<int64_t>(left, 8192));
    for (sf_count_t i = 0; i < n; ++i) {
      // The unsigned product wraps by design. The top 12 bits give 0 to 4095, shifted to -2048 to
      // 2047, a sixteenth of full scale.
      x = x * 1664525u + 1013904223u;
      block[static_cast<size_t>(i)] = silent ? short(0) : static_cast<short>(static_cast<int>(x >> 20) - 2048);
    }
    sf_writef_short(f, block.data(), n);
    left -= n;
  }
  sf_close(f);
}

}  // namespace pack_test
