/*
 * Fills clip and line records from short argument lists and sets the effect defaults that each
 * kind of clip shares. toneLine is the base that padClip and chordLine extend. toneClip stores a
 * copy of the finished line, so a caller must make its changes to the line before that call.
 */
#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

ClipDef beatClip(std::vector<DrumLine> lines, double swing) {
  ClipDef c;
  c.drums = std::move(lines);
  c.swing = swing;
  c.fx.compress = 0.35f;
  return c;
}

ToneLine toneLine(const SynthPatch& patch, const char* rhythm, const char* notes, int floor, float gain) {
  ToneLine t;
  t.patch = patch;
  t.rhythm = rhythm;
  t.notes = notes;
  t.floor = floor;
  t.gain = gain;
  return t;
}

ClipDef padClip(const SynthPatch& patch, const char* rhythm, int centre, bool ninth) {
  ClipDef c;
  // The floor of 48 matches chordLine; callers move the chord with centre instead.
  ToneLine t = toneLine(patch, rhythm, "C", 48);
  t.centre = centre;
  t.ninth = ninth;
  t.gate = 0.97f;
  c.tones.push_back(t);
  c.fx.reverb = 0.3f;
  c.fx.reverbSize = 0.75f;
  return c;
}

ClipDef toneClip(const ToneLine& line, float reverb, float delay, double delayBeats) {
  ClipDef c;
  c.tones.push_back(line);
  c.fx.reverb = reverb;
  c.fx.delay = delay;
  c.fx.delayBeats = delayBeats;
  return c;
}

ToneLine chordLine(const SynthPatch& patch, const char* rhythm, int centre, bool seventh) {
  ToneLine t = toneLine(patch, rhythm, "C", 48);
  t.centre = centre;
  t.seventh = seventh;
  return t;
}

}  // namespace qv::soundgen
