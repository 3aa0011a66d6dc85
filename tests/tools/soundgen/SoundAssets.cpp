/*
 * Loads the generated sounds and measures them for the tests. A clip is split into left and right
 * samples, which feed the loudness, peak and spectrum functions; a power spectrum then goes on to
 * chroma or the centroid, with the same n it was made with. Load failures come back as values, not
 * exceptions, so callers check the manifest's type and the clip's ok first.
 */
#include "tests/tools/soundgen/SoundAssets.h"

#include <ebur128.h>
#include <kiss_fftr.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include "tests/harness/TestPaths.h"

namespace qv::soundgen::test {

// Loudness limits in LUFS, each window 4 wide, in the same order as the names below and the groups
// of a preset.
const Window kGroupWindows[7] = {{-23.0, -19.0}, {-25.0, -21.0}, {-27.0, -23.0}, {-29.0, -25.0},
                                 {-28.0, -24.0}, {-29.0, -25.0}, {-28.0, -24.0}};
const char* const kGroupNames[7] = {"beat", "bass", "lead", "pad", "fx", "perc", "vox"};

std::string assetsDir() { return qv::test::assetsDir().string(); }

nlohmann::json loadManifest() {
  std::ifstream in(assetsDir() + "/presets.json");
  if (!in) {
    return {};
  }
  // With exceptions turned off, malformed text gives a discarded value, which fails is_object()
  // just as the null from a missing file does.
  return nlohmann::json::parse(in, nullptr, false);
}

Clip loadClip(const std::string& path) {
  Clip c;
  c.path = !path.empty() && path[0] == '/' ? path : assetsDir() + "/" + path;
  // The library expects a zeroed format field when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* f = sf_open(c.path.c_str(), SFM_READ, &info);
  if (f == nullptr) {
    return c;
  }
  c.frames = info.frames;
  c.channels = info.channels;
  c.rate = info.samplerate;
  c.format = info.format;
  std::vector<float> data(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t got = sf_readf_float(f, data.data(), info.frames);
  sf_close(f);
  // Sized by the frames really read, so a short read adds no made-up silence.
  c.left.resize(static_cast<size_t>(got));
  c.right.resize(static_cast<size_t>(got));
  for (sf_count_t i = 0; i < got; ++i) {
    c.left[static_cast<size_t>(i)] = data[static_cast<size_t>(i * info.channels)];
    // Mono repeats its one channel on the right; in stereo, frame 3 takes samples 6 and 7.
    c.right[static_cast<size_t>(i)] =
        data[static_cast<size_t>(i * info.channels + (info.channels > 1 ? 1 : 0))];
  }
  // An empty or partly read file is not ok, though its fields are filled in.
  c.ok = got == info.frames && got > 0;
  return c;
}

// Measures two channels even for mono, whose doubled signal reads about 3 dB louder than one
// channel alone.
double loudnessLufs(const Clip& clip) {
  ebur128_state* st = ebur128_init(2, static_cast<unsigned>(clip.rate), EBUR128_MODE_I);
  std::vector<float> inter(clip.left.size() * 2);
  for (size_t i = 0; i < clip.left.size(); ++i) {
    inter[2 * i] = clip.left[i];
    inter[2 * i + 1] = clip.right[i];
  }
  ebur128_add_frames_float(st, inter.data(), clip.left.size());
  double out = -HUGE_VAL;
  ebur128_loudness_global(st, &out);
  ebur128_destroy(&st);
  return out;
}

double peakLinear(const Clip& clip) {
  double p = 0.0;
  for (size_t i = 0; i < clip.left.size(); ++i) {
    p = std::max(
        {p, std::fabs(static_cast<double>(clip.left[i])), std::fabs(static_cast<double>(clip.right[i]))});
  }
  return p;
}

double peakDb(const Clip& clip) {
  const double p = peakLinear(clip);
  // Silence has no logarithm, so it gets a floor of -200; a peak of 0.5 gives about -6 dB.
  return p > 0 ? 20.0 * std::log10(p) : -200.0;
}

std::vector<double> powerSpectrum(const Clip& clip, int n) {
  std::vector<double> power(static_cast<size_t>(n / 2 + 1), 0.0);
  kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
  std::vector<float> in(static_cast<size_t>(n));
  std::vector<kiss_fft_cpx> out(static_cast<size_t>(n / 2 + 1));
  const int64_t frames = static_cast<int64_t>(clip.left.size());
  // Windows overlap by half and their power is summed, not averaged, so totals grow with length
  // and only ratios compare between clips. A clip shorter than n yields all zeros.
  for (int64_t at = 0; at + n <= frames; at += n / 2) {
    for (int i = 0; i < n; ++i) {
      // The Hann window fades both ends of the block to zero, which limits leakage into
      // neighbouring bins.
      const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / n);
      const size_t j = static_cast<size_t>(at + i);
      in[static_cast<size_t>(i)] = static_cast<float>(w * 0.5 * (clip.left[j] + clip.right[j]));
    }
    kiss_fftr(cfg, in.data(), out.data());
    for (size_t k = 0; k < out.size(); ++k) {
      power[k] += static_cast<double>(out[k].r) * out[k].r + static_cast<double>(out[k].i) * out[k].i;
    }
  }
  kiss_fftr_free(cfg);
  return power;
}

std::vector<double> chroma(const std::vector<double>& spectrum, int n) {
  std::vector<double> pcs(12, 0.0);
  for (size_t k = 1; k < spectrum.size(); ++k) {
    const double hz = static_cast<double>(k) * 44100.0 / n;
    if (hz < 40.0 || hz > 1200.0) {
      continue;
    }
    const double midi = 69.0 + 12.0 * std::log2(hz / 440.0);
    const double nearest = std::round(midi);
    // Bins more than a quarter semitone off a note are dropped as ambiguous. With n = 65536, bin
    // 654 is about 440.1 Hz, rounds to note 69 and lands in class 9, A.
    if (std::fabs(midi - nearest) > 0.25) {
      continue;
    }
    pcs[static_cast<size_t>((static_cast<long>(nearest) % 12 + 12) % 12)] += spectrum[k];
  }
  return pcs;
}

double spectralCentroid(const std::vector<double>& spectrum, int n) {
  double num = 0.0, den = 0.0;
  // Starts at 1 to leave out the constant offset. Equal power at 100 and 300 Hz gives 200.
  for (size_t k = 1; k < spectrum.size(); ++k) {
    const double hz = static_cast<double>(k) * 44100.0 / n;
    num += hz * spectrum[k];
    den += spectrum[k];
  }
  return den > 0 ? num / den : 0.0;
}

}  // namespace qv::soundgen::test
