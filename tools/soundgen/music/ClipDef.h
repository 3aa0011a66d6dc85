#pragma once
// ClipDef: the description of one clip (a loop or a one-shot) as the styles write it:
// drum lines on a step grid, tonal lines that follow the progression, vocal lines,
// noise and tone sweeps, and the clip's effect chain. Plain data, built once per clip
// by a style and read by ClipRenderer on a worker thread.

#include "tools/soundgen/dsp/DrumSynth.h"
#include "tools/soundgen/dsp/FormantVoice.h"
#include "tools/soundgen/dsp/Oscillator.h"
#include "tools/soundgen/dsp/SynthPatch.h"

#include <string>
#include <vector>

namespace qv::soundgen {

struct DrumLine {
  DrumSound sound;
  std::string steps;  // Pattern notation
  float gain = 1.0f;
  float pan = 0.0f;
  float humanize = 0.06f;  // random velocity spread, keeps repeats from sounding machine-gunned
};

struct ToneLine {
  SynthPatch patch;
  std::string rhythm;       // Pattern notation; '-' holds
  std::string notes = "0";  // Theory tokens per onset, '|' per bar; "C" plays the voiced chord, "_" rests
  int floor = 36;           // the chord root is placed at the lowest matching note from here
  int centre = 0;           // voicing centre for "C" (0: floor + 14)
  bool seventh = true;
  bool ninth = false;
  float gate = 0.9f;    // fraction of the written length that is held
  float strum = 0.0f;   // seconds between chord notes
  bool legato = false;  // glide from the previous note (with the patch's glide time)
  float gain = 1.0f;
  float pan = 0.0f;
};

struct VoxLine {
  VocalPatch patch;
  std::string rhythm;
  std::string notes = "0";
  std::string vowels = "a";  // one entry per onset, cycled; two letters glide ("ei")
  int floor = 57;
  float gate = 0.9f;
  float gain = 1.0f;
  float pan = 0.0f;
};

// A sweep: noise and/or an oscillator through a moving filter, with moving pitch and level.
// Risers, downlifters, whooshes, sirens and laser zaps are all sweeps.
struct SweepLine {
  double startBeat = 0.0;
  double lengthBeats = 16.0;
  double everyBeats = 0.0;  // repeat period; 0 plays once
  float noise = 1.0f;
  float tone = 0.0f;
  Wave wave = Wave::Saw;
  bool followRoot = true;  // pitches are semitones above the bar's chord root (else MIDI)
  double pitchFrom = 0.0;
  double pitchTo = 0.0;
  double cutFrom = 300.0;
  double cutTo = 6000.0;
  float q = 1.2f;
  FilterMode mode = FilterMode::Band;
  float ampFrom = 0.3f;
  float ampTo = 1.0f;
  float curve = 1.5f;  // >1 stays low longer, then rises (risers)
  std::string gate;    // optional Pattern that chops the sweep
  float panFrom = 0.0f;
  float panTo = 0.0f;
  float gain = 1.0f;
};

struct LoopFx {
  float highPass = 0.0f;     // Hz, 0 = off
  float lowPass = 0.0f;      // Hz, 0 = off
  float wobbleDepth = 0.0f;  // octaves of LFO on a low pass (wobble basses)
  float wobbleCutoff = 400.0f;
  std::string wobbleBeats;  // LFO period in beats per bar, e.g. "1 0.5 0.25 0.5"
  std::string gate;         // trance gate in Pattern notation ('x' open, '.' closed)
  float pump = 0.0f;        // ducking on every beat, like a kick-keyed compressor
  float drive = 0.0f;
  float compress = 0.0f;  // 0..1 bus compression amount
  float delay = 0.0f;     // wet level
  double delayBeats = 0.75;
  float delayFeedback = 0.35f;
  float reverb = 0.0f;  // wet level
  float reverbSize = 0.6f;
  float width = 1.0f;       // side gain
  float bitCrush = 0.0f;    // 0..1 (lo-fi)
  float wowFlutter = 0.0f;  // cents of slow pitch wobble (tape)
};

struct ClipDef {
  std::vector<DrumLine> drums;
  std::vector<ToneLine> tones;
  std::vector<VoxLine> vox;
  std::vector<SweepLine> sweeps;
  LoopFx fx;
  double swing = 0.0;        // 0..0.5 of a sixteenth
  double lengthBeats = 0.0;  // one-shots: length; loops use the preset's loop length
};

}  // namespace qv::soundgen
