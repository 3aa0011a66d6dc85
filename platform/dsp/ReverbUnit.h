// Reverb: early reflections (a fixed multi-tap delay of the input through a gentle two-pole
// low-pass at 5 kHz, as walls absorb highs) plus a late tail from eight damped comb
// filters and four all-passes per channel (the Freeverb layout, with comb feedback derived
// from a decay time instead of a room size).
// Levels are in millibels, gain = 10^(mB / 2000), -10000 mB meaning silent:
//   "room"        -10000..2000  level of everything the reverb adds (0 = unchanged)
//   "reflections" -10000..2000  early reflections, relative to room
//   "reverb"      -10000..2000  late tail, relative to room
//   "dry"         -10000..2000  the direct signal
//   "decayTime"   0.1..20 s     time for the tail to fall by 60 dB
//   "damping"     0..1          high-frequency loss in the tail
//   "match"       0 or 1        1: the output kept as loud as the input (LoudnessMatch), so
//                               the reverb adds space, not level, and takes none away
// Out = dry * in + room * (reflections * early + reverb * late). Gains glide to a new value
// per sample through two 5 ms stages (a curve with no corner at either end), so a sweep on
// the XY pad adds nothing above the signal. Once its lines have rung out (below -160 dBFS)
// and its input is silent, a block costs only a scan of the input.
// Threads: as EffectUnit.
#pragma once

#include "platform/dsp/EffectUnit.h"
#include "platform/dsp/LoudnessMatch.h"

#include <vector>

namespace qv {

// A delay line of the reverb: a comb (with its damping filter's state) or an all-pass.
struct ReverbLine {
  std::vector<float> buffer;
  int pos = 0;
  float feedback = 0.0f;
  float store = 0.0f;  // damping filter state (combs)
};

class ReverbUnit final : public EffectUnit {
 public:
  enum Param { kRoom = 0, kReflections, kReverb, kDry, kDecayTime, kDamping, kMatch };
  static constexpr int kCombs = 8;
  static constexpr int kAllPasses = 4;
  static constexpr int kTaps = 6;

  explicit ReverbUnit(int sampleRate);

  const char* kind() const override { return "reverb"; }
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;

  // Linear gain for a level in millibels (-10000 and below is exactly 0).
  static float gainForMillibels(float mB);

 private:
  // Frames the block is processed in at a time: each line runs over a chunk in one loop.
  static constexpr int kChunk = 128;

  void updateDecay(float decayTime);
  // With `measure`, returns the loudest sample of the chunk's reflections and tail before the
  // gains (0 without).
  float processChunk_rt(float* stereo, int frames, const float* to, float dampStep, bool measure);
  // True when every gain has landed on its target.
  bool landed(const float* to) const;
  void clearLines_rt();

  int sampleRate_;
  LoudnessMatch match_;
  float gainGlide_;  // per-sample share of the way each glide stage moves (5 ms)
  ReverbLine combs_[2][kCombs];
  ReverbLine allPasses_[2][kAllPasses];
  std::vector<float> early_;  // mono input history for the reflection taps
  int earlyPos_ = 0;
  float wallCoef_ = 1.0f;
  float wall_[2] = {0.0f, 0.0f};  // the reflections' low-pass, first and second pole
  int ringFrames_ = 0;     // the longest a sample takes to leave the lines
  int silentFrames_ = 0;   // input frames of silence in a row
  bool idle_ = true;       // the lines hold nothing: silence in gives silence out
  int tapDelay_[2][kTaps];
  float tapGain_[kTaps];
  float decayTime_ = -1.0f;
  float gains_[4];  // room, reflections, reverb, dry as linear gains, current
  float gliding_[4];  // the first of the two glide stages the gains follow their targets by
  float damping_;
  // Scratch for one chunk: comb input, damping per frame, early reflections and tail per side.
  float input_[kChunk];
  float damp_[kChunk];
  float early2_[2][kChunk];
  float late_[2][kChunk];
};

}  // namespace qv
