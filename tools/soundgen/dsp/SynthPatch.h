#pragma once
// SynthPatch: the settings of one tonal instrument (basses, leads, pads, stabs).
// Plain data: the styles describe their instruments with it, SynthVoice plays it (read-only
// on the worker threads).

#include "tools/soundgen/dsp/Adsr.h"

#include <cstdint>

namespace qv::soundgen {

enum class FilterMode : uint8_t { Low, Band, High };

struct SynthPatch {
  // Oscillator mix (levels, 0 = off). Saw and square are band-limited.
  float saw = 1.0f;
  float square = 0.0f;
  float sine = 0.0f;
  float triangle = 0.0f;
  float noise = 0.0f;
  float sub = 0.0f;  // sine one octave below
  float pulseWidth = 0.5f;
  float pwmDepth = 0.0f;  // slow pulse-width movement, 0..0.4
  int unison = 1;         // voices per note
  float detuneCents = 0.0f;
  float spread = 0.0f;  // stereo spread of the unison voices, 0..1

  // Two-operator FM on a sine carrier; used when fmIndex > 0 (bells, e-piano, FM bass).
  float fm = 0.0f;  // carrier level
  float fmRatio = 1.0f;
  float fmIndex = 0.0f;  // modulation index at note start
  float fmDecay = 0.3f;  // seconds for the index to fall to its floor
  float fmFloor = 0.1f;  // fraction of the index that stays

  FilterMode filterMode = FilterMode::Low;
  float cutoff = 2000.0f;   // Hz at the note's start (before the envelope)
  float resonance = 0.8f;   // SVF q
  float envOctaves = 0.0f;  // filter envelope depth in octaves
  float keyTrack = 0.5f;    // 1 = cutoff follows the pitch fully
  AdsrShape amp{};
  AdsrShape filterEnv{0.002f, 0.25f, 0.0f, 0.2f};

  float drive = 0.0f;
  float glide = 0.0f;  // seconds to slide from the previous note
  float vibratoCents = 0.0f;
  float vibratoRate = 5.0f;
  float vibratoDelay = 0.25f;   // seconds before vibrato fades in
  float pitchDropSemis = 0.0f;  // starts this much above and falls (808s, plucks)
  float pitchDropTime = 0.05f;
  float gain = 1.0f;
};

}  // namespace qv::soundgen
