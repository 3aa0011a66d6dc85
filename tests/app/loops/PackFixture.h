// A small sound pack written to a temporary folder: one preset "Tiny Pack" of one bar at
// 120 BPM, its clips 8000 Hz mono FLAC (loops of 16000 frames of quiet noise), the main
// scene's pad names (Beat1..Beat6, ...), six loops per group and two one-shots. Tests spoil
// one thing (the manifest, a clip file) and look at what the app makes of it.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/harness/TempDir.h"

namespace pack_test {

constexpr int kRate = 8000;
constexpr int64_t kLoopFrames = 16000;  // one bar of 4/4 at 120 BPM

class PackFixture {
 public:
  PackFixture();

  const std::filesystem::path& folder() const { return dir_.path(); }
  // The manifest as written by write(); starts as the good one.
  nlohmann::json manifest;
  void write() const;
  void writeText(const std::string& text) const;
  // Path of a clip below the folder, as the manifest names it ("Audio/beat1.flac").
  std::filesystem::path file(const std::string& relative) const { return folder() / relative; }

  // `frames` of mono FLAC at kRate (16-bit WAV for a name ending in ".wav"): quiet noise, or
  // silence (small however long as FLAC).
  void writeClip(const std::string& relative, int64_t frames, bool silent = false) const;

 private:
  qv::test::TempDir dir_;
};

}  // namespace pack_test
