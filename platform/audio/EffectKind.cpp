/*
 * Turns effect names into kinds, and kinds into newly made units whose ownership passes to the
 * caller.
 */
#include "platform/audio/EffectKind.h"

#include "platform/audio/BiquadFilterUnit.h"
#include "platform/audio/ChorusUnit.h"
#include "platform/audio/EchoUnit.h"
#include "platform/audio/PitchShiftUnit.h"
#include "platform/audio/ReverbUnit.h"

namespace qv {

// Both filter kinds share one class and differ only in the mode passed. Pitch shift is the only
// unit that also takes the block length. A new kind needs a case here and a name in
// effectKindFromName.
std::unique_ptr<EffectUnit> makeEffectUnit(EffectKind kind, const AudioSettings& settings) {
  switch (kind) {
    case EffectKind::LowPass:
      return std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::LowPass, settings.sampleRate);
    case EffectKind::HighPass:
      return std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::HighPass, settings.sampleRate);
    case EffectKind::Echo:
      return std::make_unique<EchoUnit>(settings.sampleRate);
    case EffectKind::Reverb:
      return std::make_unique<ReverbUnit>(settings.sampleRate);
    case EffectKind::PitchShift:
      return std::make_unique<PitchShiftUnit>(settings.sampleRate, settings.blockFrames);
    case EffectKind::Chorus:
      return std::make_unique<ChorusUnit>(settings.sampleRate);
  }
  // Reached only by a value that matches no enumerator.
  return nullptr;
}

// The match is exact and case-sensitive, so "Echo" gives nullopt.
std::optional<EffectKind> effectKindFromName(std::string_view name) {
  if (name == "lowpass") return EffectKind::LowPass;
  if (name == "highpass") return EffectKind::HighPass;
  if (name == "echo") return EffectKind::Echo;
  if (name == "reverb") return EffectKind::Reverb;
  if (name == "pitchshift") return EffectKind::PitchShift;
  if (name == "chorus") return EffectKind::Chorus;
  return std::nullopt;
}

}  // namespace qv
