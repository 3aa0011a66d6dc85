#pragma once
// StereoBuffer: the float audio every renderer writes into, plus the helpers that make loops
// seamless (tails that run past the loop end are folded back into its start) and that run
// stateful effects around a loop so their state at the seam matches the state at the start.
// Used by the generator's worker threads; one buffer belongs to one job.

#include <cmath>
#include <cstdint>
#include <vector>

namespace qv::soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<float>;

// Equal-power pan gains, scaled so the centre position is unity on both sides.
struct PanGains {
  float left;
  float right;
};
PanGains panGains(float pan);

inline float dbToGain(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }
inline double gainToDb(double g) { return g > 0.0 ? 20.0 * std::log10(g) : -200.0; }
inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

class StereoBuffer {
 public:
  StereoBuffer() = default;
  explicit StereoBuffer(int64_t frames)
      : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {}

  int64_t frames() const { return static_cast<int64_t>(left.size()); }
  void resize(int64_t frames);
  void clear();

  // Adds `src` starting at frame `at`. With wrap, frames past the end land at the start
  // (loop time is circular); without it they are dropped.
  void mix(const StereoBuffer& src, int64_t at, float gain, bool wrap);
  void mixMono(const Mono& src, int64_t at, float gain, float pan, bool wrap);

  // Folds everything from `loopFrames` on back onto the start, then cuts to `loopFrames`.
  void foldInto(int64_t loopFrames);

  void scale(float gain);
  float peak() const;

  std::vector<float> left;
  std::vector<float> right;
};

// Runs a per-frame stereo process around the loop twice and keeps the second pass, so
// filters, compressors, delays and reverbs enter the loop start with the state they have at
// the loop end: playing the loop back to back has no seam.
template <class Process>
void processCircular(StereoBuffer& buf, Process&& process) {
  const int64_t n = buf.frames();
  for (int pass = 0; pass < 2; ++pass) {
    for (int64_t i = 0; i < n; ++i) {
      float l = buf.left[static_cast<size_t>(i)];
      float r = buf.right[static_cast<size_t>(i)];
      process(l, r, i);
      if (pass == 1) {
        buf.left[static_cast<size_t>(i)] = l;
        buf.right[static_cast<size_t>(i)] = r;
      }
    }
  }
}

// The same for a linear process on a one-shot (no wrap): one pass.
template <class Process>
void processLinear(StereoBuffer& buf, Process&& process) {
  for (int64_t i = 0; i < buf.frames(); ++i) {
    process(buf.left[static_cast<size_t>(i)], buf.right[static_cast<size_t>(i)], i);
  }
}

}  // namespace qv::soundgen
