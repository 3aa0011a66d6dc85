// Where the master loop should be for its bars to meet the session's: from one output anchor
// (an output-clock frame, the session beat heard at it, the microseconds a frame lasts and the
// tempo) it gives the session's beat at any clock value, and the shift of the master loop, in
// loop frames, that puts its bar line on the session's. The master keeps its bar within the
// loop: the shift is at most half a bar either way. Pure functions: any thread.
#pragma once

#include <cstdint>

namespace qv::app::applink {

class BarPhase {
 public:
  static constexpr double kBeatsPerBar = 4;

  struct Anchor {
    uint64_t frame = 0;
    double beat = 0;
    double microsPerFrame = 0;
    double tempo = 0;
  };

  // The session's beat where clock value `clock` is heard.
  static double beatAt(const Anchor& a, uint64_t clock);
  // The shift (loop frames, -bar/2 .. bar/2) that moves a master at `position` loop frames,
  // `beatFrames` loop frames a beat, onto the session's bar phase at `beat`.
  static double shift(double beat, double position, double beatFrames);
  // The same shift as time at the output: loop frames at `step` loop frames an output frame,
  // each output frame `microsPerFrame` long.
  static double shiftMicros(double shiftFrames, double step, double microsPerFrame);
};

}  // namespace qv::app::applink
