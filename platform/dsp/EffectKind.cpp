/*
 * Maps an effect's name to a kind, and a kind to a new unit that the caller owns; as separate
 * steps, an unknown name shows up before any unit is allocated.
 */
#include "platform/dsp/EffectKind.h"

#include "platform/dsp/BiquadFilterUnit.h"
#include "platform/dsp/ChorusUnit.h"
#include "platform/dsp/EchoUnit.h"
#include "platform/dsp/PitchShiftUnit.h"
#include "platform/dsp/ReverbUnit.h"

namespace qv {

std::unique_ptr<EffectUnit> makeEffectUnit(EffectKind kind, int sampleRate, int maxBlockFrames, bool lazy) {
  switch (kind) {
    case EffectKind::LowPass:
      return std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::LowPass, sampleRate);
    case EffectKind::HighPass:
      return std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::HighPass, sampleRate);
    case EffectKind::Echo:
      return std::make_unique<EchoUnit>(sampleRate);
    case EffectKind::Reverb:
      return std::make_unique<ReverbUnit>(sampleRate);
    case EffectKind::PitchShift:
      // The block size sizes this unit's buffers; with lazy, its warm-up waits until prepare sees
      // a pitch other than 1.
      return std::make_unique<PitchShiftUnit>(sampleRate, maxBlockFrames,
                                              lazy ? PitchShiftUnit::Warmup::BeforeFirstShift : PitchShiftUnit::Warmup::Now);
    case EffectKind::Chorus:
      return std::make_unique<ChorusUnit>(sampleRate);
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return nullptr;
}

// The match is exact and case-sensitive: "Echo" gives nullopt.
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
