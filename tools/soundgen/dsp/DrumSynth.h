#pragma once
// DrumSynth: drum and percussion hits built from shaped oscillators and filtered noise.
// Each hit renders into its own mono buffer; the sequencer places and pans it.
// Called from worker threads; the Rng passed in makes every hit a little different
// (as real hits are) while keeping the output reproducible.

#include "tools/soundgen/dsp/Rng.h"
#include "tools/soundgen/dsp/StereoBuffer.h"

#include <cstdint>

namespace qv::soundgen {

enum class DrumKind : uint8_t {
  Kick,        // sine with a pitch drop, a click and body saturation
  Kick808,     // long tuned sub kick
  Snare,       // two tonal modes plus band-passed noise
  Clap,        // a burst of noise flams with a short room tail
  ClosedHat,   // six detuned square partials and noise, high-passed, short
  OpenHat,     // the same with a long decay
  Ride,        // bright metallic partials with a long shimmer
  Crash,       // noise and partials, very long
  Rim,         // short high click with a woody tone
  Tom,         // tuned membrane: sine with a small pitch drop
  Conga,       // tuned, brighter and shorter than a tom
  Shaker,      // band-passed noise with a soft attack
  Tambourine,  // jingles: high noise and partials
  Cowbell,     // two square partials through a band pass
  Snap,        // finger snap: a sharp noise crack
  Clave,       // woodblock: a short high sine
  Zap,         // laser percussion: a fast pitch sweep down
  Vinyl,       // one crackle pop of a record surface
};

struct DrumSound {
  DrumKind kind = DrumKind::Kick;
  float pitchHz = 0.0f;  // main pitch; 0 picks the kind's usual value
  float decay = 1.0f;    // multiplies the kind's usual decay
  float tone = 0.5f;     // 0 dark .. 1 bright
  float drive = 0.0f;    // saturation amount
  float click = 0.5f;    // attack transient level (kicks, toms)
  float gain = 1.0f;
};

// Renders one hit at `velocity` (0..1.3). The buffer ends when the hit has decayed.
Mono renderDrum(const DrumSound& sound, float velocity, Rng& rng);

}  // namespace qv::soundgen
