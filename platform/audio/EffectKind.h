// The kinds of effect unit a mixer group can carry, and the factory that makes them.
// Main thread (units allocate all their memory when made).
#pragma once

#include "platform/audio/AudioSettings.h"

#include <memory>
#include <optional>
#include <string_view>

namespace qv {

class EffectUnit;

enum class EffectKind { LowPass, HighPass, Echo, Reverb, PitchShift, Chorus };

std::unique_ptr<EffectUnit> makeEffectUnit(EffectKind kind, const AudioSettings& settings);
// "lowpass", "highpass", "echo", "reverb", "pitchshift", "chorus".
std::optional<EffectKind> effectKindFromName(std::string_view name);

}  // namespace qv
