#include "app/link/LinkTempo.h"

#include <algorithm>
#include <cmath>

namespace qv::app::applink {

LinkTempo::Rate LinkTempo::follow(double sessionBpm, double presetBpm, double minRate, double maxRate) {
  if (!(sessionBpm > 0) || !(presetBpm > 0) || !std::isfinite(sessionBpm) || !std::isfinite(presetBpm)) return {};
  const double wanted = sessionBpm / presetBpm;
  // A session tempo a hair outside the range (rounding of the stepper's own limit sent back to
  // us) still plays as it is.
  if (wanted >= minRate * (1 - 1e-9) && wanted <= maxRate * (1 + 1e-9)) return {wanted, 1};
  // The octave nearest the preset's tempo; Link allows 20 to 999 BPM, so the exponent stays small.
  const int octaves = std::clamp(int(std::lround(-std::log2(wanted))), -16, 16);
  const double multiple = std::ldexp(1.0, octaves);
  const double rate = std::clamp(wanted * multiple, kMinFollowRate, kMaxFollowRate);
  return {rate, multiple};
}

double LinkTempo::loopTempo(double loopFrames, double clipRate, int bars) {
  if (!(loopFrames > 0) || !(clipRate > 0)) return 0;
  return 60.0 * clipRate * 4.0 * std::max(1, bars) / loopFrames;
}

}  // namespace qv::app::applink
