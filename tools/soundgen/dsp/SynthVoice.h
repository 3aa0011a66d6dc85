#pragma once
// SynthVoice: renders one note of a SynthPatch into a stereo buffer, release included.
// Called from worker threads; the Rng seeds oscillator phases and noise.

#include "tools/soundgen/dsp/Rng.h"
#include "tools/soundgen/dsp/StereoBuffer.h"
#include "tools/soundgen/dsp/SynthPatch.h"

namespace qv::soundgen {

struct NoteRequest {
  double midi = 60.0;
  double gateSeconds = 0.25;
  float velocity = 1.0f;
  double fromMidi = -1.0;  // with the patch's glide, the note slides in from here
};

StereoBuffer renderNote(const SynthPatch& patch, const NoteRequest& note, Rng& rng);

}  // namespace qv::soundgen
