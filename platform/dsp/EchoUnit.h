// Echo: a feedback delay line per channel. Parameters: "delay" in ms (0..5000; the 5 s line is
// allocated up front), "decay" 0..1 (the level of each repeat relative to the one before),
// "wet" and "dry" 0..1, "match" 0 or 1: 1 keeps the output as loud as the input (LoudnessMatch),
// so the repeats add space rather than level. Output = dry * in + wet * delayed; the line takes in + decay * delayed,
// so an impulse comes back wet, wet*decay, wet*decay^2, ... at multiples of the delay.
// A new delay never moves the read head: a second head starts at the new delay and the output
// cross-fades to it over kFadeMs (equal gain, the two heads read the same line); a delay asked
// for during a fade waits for its end. So a sweep on the XY pad bends no pitch and clicks
// nowhere, and the echoes already in the line keep their spacing and decay. A line that holds
// only silence, fed silence, costs a scan of the block.
// Threads: as EffectUnit.
#pragma once

#include "platform/dsp/EffectUnit.h"
#include "platform/dsp/LoudnessMatch.h"

#include <vector>

namespace qv {

class EchoUnit final : public EffectUnit {
 public:
  enum Param { kDelay = 0, kDecay = 1, kWet = 2, kDry = 3, kMatch = 4 };
  static constexpr float kMaxDelayMs = 5000.0f;

  explicit EchoUnit(int sampleRate);

  const char* kind() const override { return "echo"; }
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;

 private:
  static constexpr double kFadeMs = 30.0;

  // Reads the line `delay` frames behind the write position (linear interpolation).
  float read(int ch, double delay) const;
  // True when the `frames` frames written from line position `from` on are all zero.
  bool wroteSilence(int from, int frames) const;

  double sampleRate_;
  LoudnessMatch match_;
  std::vector<float> line_;  // interleaved stereo
  int lineFrames_;
  int write_ = 0;
  double delayFrames_;      // the head heard now
  double nextDelay_ = 0.0;  // the head faded to, while fadeLeft_ > 0
  int fadeFrames_;
  int fadeLeft_ = 0;
  float decay_, wet_, dry_;
  int quietFrames_ = 0;  // frames of silence last written in a row (up to lineFrames_)
};

}  // namespace qv
