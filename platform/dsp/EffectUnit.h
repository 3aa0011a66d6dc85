// An effect unit in a mixer group's chain: a stereo in-place processor with named float
// parameters. Made and configured on the main thread (all memory is allocated in the
// constructor); process_rt and setParameter_rt run on the audio thread.
#pragma once

#include <span>
#include <string_view>

namespace qv {

struct EffectParamInfo {
  const char* name;
  float minValue;
  float maxValue;
  float defaultValue;
};

class EffectUnit {
 public:
  static constexpr int kMaxParams = 8;

  virtual ~EffectUnit() = default;

  // Main thread: what the unit is ("lowpass", "echo", ...) and its parameters.
  virtual const char* kind() const = 0;
  virtual std::span<const EffectParamInfo> parameters() const = 0;
  int parameterIndex(std::string_view name) const;
  // Main thread: clamps a value to the parameter's range.
  float clampParameter(int index, float value) const;

  // Main thread: a parameter is about to be sent this value (the Mixer calls it before the
  // change goes to the audio thread). A unit that readies part of itself only once it is first
  // needed does so here.
  virtual void prepare(int index, float value) {
    static_cast<void>(index);
    static_cast<void>(value);
  }
  // Audio thread: the new target value of a parameter; the unit ramps to it over the next block.
  void setParameter_rt(int index, float value) {
    if (index >= 0 && index < kMaxParams) target_[index] = value;
  }
  // Audio thread: processes frames of interleaved stereo in place.
  virtual void process_rt(float* stereo, int frames) = 0;
  // Audio thread: forgets all signal history (filter state, delay lines); the renderer calls it
  // when the unit produced a value that is not a number, which would otherwise stay for good.
  virtual void clear_rt() {}
  // Any thread: how many frames the unit delays its output now (0 for most units; the pitch
  // shifter's while it shifts). Read by whoever lines the output up with a clock.
  virtual double latencyFrames() const { return 0.0; }

  // The target of a parameter as the audio thread last received it (tests read it after a
  // render; the main thread keeps its own copy in the EngineMixer).
  float target(int index) const { return target_[index]; }

 protected:
  // Subclass constructors call this once their parameter table exists.
  void initTargets();

  float target_[kMaxParams]{};
};

}  // namespace qv
