#pragma once
// FormantVoice: vocal-like sounds from a glottal source through five vowel formants.
// Sings sustained "ooh"/"aah" choirs, chopped syllables, shouts and whispers.
// Called from worker threads; one call renders one note.

#include "tools/soundgen/dsp/Rng.h"
#include "tools/soundgen/dsp/StereoBuffer.h"

namespace qv::soundgen {

struct VocalPatch {
  int voices = 1;  // choir size; voices are detuned and spread
  float detuneCents = 8.0f;
  float spread = 0.6f;
  float breath = 0.08f;  // aspiration noise mixed into the source
  bool whisper = false;  // noise source only
  bool male = false;     // tenor formants instead of alto
  float attack = 0.03f;
  float release = 0.15f;
  float vibratoCents = 25.0f;
  float vibratoRate = 5.2f;
  float consonant = 0.0f;   // level of a breathy "h" onset
  float plosive = 0.0f;     // level of a short "t"/"d" burst that starts each syllable
  float fallSemis = 0.0f;   // pitch fall across the note (shouts)
  float brightness = 0.5f;  // source tilt: 0 soft .. 1 bright
  float gain = 1.0f;
};

struct VocalNote {
  double midi = 60.0;
  double gateSeconds = 0.5;
  float velocity = 1.0f;
  char vowelFrom = 'a';  // a e i o u
  char vowelTo = 'a';    // the vowel glides towards this one over the note
};

StereoBuffer renderVocal(const VocalPatch& patch, const VocalNote& note, Rng& rng);

}  // namespace qv::soundgen
