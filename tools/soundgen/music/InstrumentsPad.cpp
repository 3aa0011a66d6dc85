/*
 * Defines the pad patches and the singing voices as settings returned by value. The pads mostly
 * rely on long envelopes and detuned voices, while the vocal patches differ in voice count,
 * attack, breath and brightness. Two pads build on other patches: dark on warm, and keys on the
 * electric piano among the leads. A change to either base therefore changes the pad derived from
 * it.
 */
#include "tools/soundgen/music/Instruments.h"

// Pads and voices: the slow, sustained and vocal sounds of the library.

namespace qv::soundgen {

namespace pad {
// The filter envelope is as slow as the level, so the pad brightens gradually from 900 Hz towards
// about 1570 Hz. dark copies this patch and inherits its voices, spread and gain.
SynthPatch warm() {
  SynthPatch p;
  p.saw = 1.0f;
  p.unison = 5;
  p.detuneCents = 16.0f;
  p.spread = 0.9f;
  p.cutoff = 900.0f;
  p.resonance = 0.7f;
  p.envOctaves = 0.8f;
  p.filterEnv = {0.8f, 1.5f, 0.5f, 1.0f};
  p.amp = {0.6f, 1.0f, 0.9f, 1.2f};
  p.gain = 0.5f;
  return p;
}
// No filter envelope is set; the movement comes from the changing pulse width, the detuning and
// light vibrato.
SynthPatch strings() {
  SynthPatch p;
  p.saw = 0.7f;
  p.square = 0.5f;
  p.pulseWidth = 0.4f;
  p.pwmDepth = 0.2f;
  p.unison = 3;
  p.detuneCents = 12.0f;
  p.spread = 0.8f;
  p.cutoff = 2200.0f;
  p.keyTrack = 0.3f;
  p.amp = {0.9f, 1.0f, 0.9f, 1.5f};
  p.vibratoCents = 6.0f;
  p.gain = 0.5f;
  return p;
}
SynthPatch glass() {
  SynthPatch p;
  p.saw = 0.0f;
  p.fm = 1.0f;
  p.fmRatio = 2.0f;
  p.fmIndex = 1.2f;
  p.fmDecay = 1.5f;
  p.fmFloor = 0.3f;
  p.sine = 0.4f;
  p.cutoff = 6000.0f;
  p.amp = {0.4f, 1.2f, 0.8f, 1.4f};
  p.vibratoCents = 5.0f;
  p.gain = 0.6f;
  return p;
}
// Starts lower than warm but sweeps further: 420 Hz raised by 1.5 octaves is about 1190 Hz,
// reached over a much slower envelope.
SynthPatch dark() {
  SynthPatch p = warm();
  p.cutoff = 420.0f;
  p.resonance = 1.4f;
  p.envOctaves = 1.5f;
  p.filterEnv = {2.0f, 2.5f, 0.3f, 1.5f};
  p.amp = {1.0f, 1.0f, 0.9f, 1.5f};
  return p;
}
// The band-pass filter takes away lows as well as highs, which thins the pad and leaves the low
// register to other parts.
SynthPatch airy() {
  SynthPatch p;
  p.saw = 0.6f;
  p.triangle = 0.5f;
  p.noise = 0.12f;
  p.unison = 4;
  p.detuneCents = 10.0f;
  p.spread = 1.0f;
  p.filterMode = FilterMode::Band;
  p.cutoff = 1800.0f;
  p.resonance = 0.9f;
  p.amp = {1.2f, 1.0f, 0.9f, 1.6f};
  p.gain = 0.7f;
  return p;
}
// A lower modulation index than the electric piano (1.2 against 1.6) softens the tone, and the
// longer envelope lets chords ring.
SynthPatch keys() {
  SynthPatch p = lead::epiano();
  p.amp = {0.004f, 2.0f, 0.35f, 0.6f};
  p.fmIndex = 1.2f;
  return p;
}
}  // namespace pad

namespace voice {
VocalPatch choir() {
  VocalPatch v;
  v.voices = 5;
  v.detuneCents = 10.0f;
  v.spread = 0.9f;
  v.attack = 0.35f;
  v.release = 0.6f;
  v.vibratoCents = 18.0f;
  v.breath = 0.1f;
  v.brightness = 0.35f;
  return v;
}
VocalPatch chop() {
  VocalPatch v;
  v.voices = 2;
  v.detuneCents = 6.0f;
  v.spread = 0.4f;
  v.attack = 0.008f;
  v.release = 0.08f;
  v.vibratoCents = 8.0f;
  v.brightness = 0.7f;
  v.plosive = 0.5f;
  return v;
}
// Styles of use differ: the one-shot keeps this one-semitone fall, while the shout loop sets it to
// zero to stay on the chord.
VocalPatch shout() {
  VocalPatch v;
  v.voices = 3;
  v.detuneCents = 15.0f;
  v.spread = 0.7f;
  v.attack = 0.01f;
  v.release = 0.12f;
  v.consonant = 0.8f;
  v.fallSemis = 1.0f;
  v.breath = 0.1f;
  v.brightness = 0.9f;
  v.vibratoCents = 0.0f;
  return v;
}
VocalPatch whisper() {
  // A breathy half-whisper: mostly air, with enough voice to carry the note.
  VocalPatch v;
  v.voices = 2;
  v.detuneCents = 5.0f;
  v.spread = 0.5f;
  v.breath = 0.45f;
  v.attack = 0.02f;
  v.release = 0.1f;
  v.vibratoCents = 0.0f;
  v.brightness = 0.3f;
  return v;
}
VocalPatch chant() {
  VocalPatch v;
  v.male = true;
  v.voices = 3;
  v.detuneCents = 7.0f;
  v.spread = 0.5f;
  v.attack = 0.05f;
  v.release = 0.2f;
  v.vibratoCents = 10.0f;
  v.brightness = 0.4f;
  return v;
}
// With a single voice there is nothing to detune or spread, so the wide vibrato carries the
// expression.
VocalPatch solo() {
  VocalPatch v;
  v.voices = 1;
  v.attack = 0.04f;
  v.release = 0.25f;
  v.vibratoCents = 30.0f;
  v.breath = 0.06f;
  v.brightness = 0.55f;
  return v;
}
}  // namespace voice

}  // namespace qv::soundgen
