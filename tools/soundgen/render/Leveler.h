#pragma once
// Leveler: brings a clip to its group's loudness (EBU R128 integrated loudness through
// libebur128) and keeps its peaks under the ceiling with a look-ahead limiter that, for loops,
// works around the seam. Worker threads; libebur128 states are per call.

#include "tools/soundgen/dsp/StereoBuffer.h"

namespace qv::soundgen {

struct LevelReport {
  double loudness = -200.0;  // LUFS (integrated); -200 when the clip is too short to gate
  double peakDb = -200.0;    // sample peak, dBFS
};

double integratedLoudness(const StereoBuffer& buf);

// Gain reduction only where a sample would pass `ceiling`; smooth (1.5 ms look-ahead,
// 60 ms release) so it is not heard as distortion.
void limitPeaks(StereoBuffer& buf, float ceiling, bool circular);

// Scales to `targetLufs`, limits to `ceilingDb`, and repeats twice so the limiter's loss is
// made up. One-shots (no gated loudness) are set by peak to `ceilingDb` instead.
LevelReport levelToLoudness(StereoBuffer& buf, double targetLufs, double ceilingDb, bool circular);

// Sets the sample peak to `peakDb` (one-shots and the start folder's hits).
LevelReport levelToPeak(StereoBuffer& buf, double peakDb);

LevelReport measure(const StereoBuffer& buf);

}  // namespace qv::soundgen
