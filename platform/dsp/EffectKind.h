// The kinds of effect unit a mixer group can carry, and the factory that makes them.
// Main thread (units allocate all their memory when made).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace qv {

class EffectUnit;

enum class EffectKind { LowPass, HighPass, Echo, Reverb, PitchShift, Chorus };

// maxBlockFrames: the most frames a process_rt call will ever be given. lazy: a unit may leave
// part of its readying to EffectUnit::prepare (for owners that call it, as the audio::EngineMixer does).
std::unique_ptr<EffectUnit> makeEffectUnit(EffectKind kind, int sampleRate, int maxBlockFrames, bool lazy = false);
// "lowpass", "highpass", "echo", "reverb", "pitchshift", "chorus".
std::optional<EffectKind> effectKindFromName(std::string_view name);

}  // namespace qv
