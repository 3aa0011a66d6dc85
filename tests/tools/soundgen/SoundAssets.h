#pragma once
// Helpers for the sound-library tests: finding the generated assets, reading clips with
// libsndfile, loudness with libebur128, and the preset manifest. The tests read the files
// the build generated (QUORVEL_ASSETS), exactly as the app will.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::soundgen::test {

struct Clip {
  std::string path;
  int64_t frames = 0;
  int channels = 0;
  int rate = 0;
  int format = 0;
  std::vector<float> left;
  std::vector<float> right;
  bool ok = false;
};

std::string assetsDir();
nlohmann::json loadManifest();
Clip loadClip(const std::string& path);  // absolute or relative to assetsDir()

double loudnessLufs(const Clip& clip);
double peakDb(const Clip& clip);
double peakLinear(const Clip& clip);

// Loudness windows of README.md, groups in index order.
struct Window {
  double low;
  double high;
};
extern const Window kGroupWindows[7];
extern const char* const kGroupNames[7];

// Mono power spectrum summed over the clip (Hann windows of 16384 frames).
std::vector<double> powerSpectrum(const Clip& clip, int fftSize = 16384);
// Energy per pitch class (0 = C) from 40 Hz to 1.2 kHz (fundamentals and the first
// harmonics), only within a quarter tone of semitone centres.
std::vector<double> chroma(const std::vector<double>& spectrum, int fftSize = 16384);
double spectralCentroid(const std::vector<double>& spectrum, int fftSize = 16384);

}  // namespace qv::soundgen::test
