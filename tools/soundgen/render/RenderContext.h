#pragma once
// RenderContext: the musical frame a clip is rendered in (key, chord per bar, loop length
// in frames) plus the seed for its randomness. Made per job by the library generator.

#include "tools/soundgen/music/Theory.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace qv::soundgen {

struct RenderContext {
  Key key;
  std::vector<Chord> chords;  // one per bar, cycled
  int bars = 4;
  int64_t loopFrames = 0;  // whole loop; every loop of a preset has this length
  bool loop = true;        // loops wrap their tails; one-shots do not
  int64_t clipFrames = 0;  // one-shots: the buffer length
  uint64_t seed = 1;

  double beats() const { return bars * 4.0; }
  double framesPerBeat() const { return static_cast<double>(loopFrames) / beats(); }
  double secondsPerBeat() const { return framesPerBeat() / 44100.0; }
  int64_t frameAt(double beat) const { return std::llround(beat * framesPerBeat()); }
  const Chord& chordAt(int bar) const { return chords[static_cast<size_t>(bar) % chords.size()]; }
};

// Frames of `bars` bars at `bpm`, rounded to whole frames; the effective tempo follows.
int64_t loopFramesFor(double bpm, int bars);

}  // namespace qv::soundgen
