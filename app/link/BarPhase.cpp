#include "app/link/BarPhase.h"

#include <cmath>

namespace qv::app::applink {

double BarPhase::beatAt(const Anchor& a, uint64_t clock) {
  // The difference first, as a signed count: the clock may trail the anchor by a block.
  const double frames = double(int64_t(clock - a.frame));
  return a.beat + frames * a.microsPerFrame * a.tempo / 60e6;
}

double BarPhase::shift(double beat, double position, double beatFrames) {
  if (!(beatFrames > 0)) return 0;
  const double bar = kBeatsPerBar * beatFrames;
  // The session's phase in the bar, as loop frames; negative beats (before the session's
  // beat 0) have a phase all the same.
  double want = std::fmod(beat, kBeatsPerBar) * beatFrames;
  if (want < 0) want += bar;
  double have = std::fmod(position, bar);
  if (have < 0) have += bar;
  double d = std::fmod(want - have, bar);
  if (d < -bar / 2) d += bar;
  if (d >= bar / 2) d -= bar;
  return d;
}

double BarPhase::shiftMicros(double shiftFrames, double step, double microsPerFrame) {
  if (step == 0) return 0;
  return shiftFrames / std::fabs(step) * microsPerFrame;
}

}  // namespace qv::app::applink
