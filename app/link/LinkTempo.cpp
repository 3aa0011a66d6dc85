#include "app/link/LinkTempo.h"

#include <algorithm>
#include <cmath>

namespace applink {

LinkTempo::Rate LinkTempo::follow(double sessionBpm, double presetBpm, double minRate, double maxRate) {
  if (!(sessionBpm > 0) || !(presetBpm > 0) || !std::isfinite(sessionBpm) || !std::isfinite(presetBpm)) return {};
  const double wanted = sessionBpm / presetBpm;
  const double rate = std::clamp(wanted, minRate, maxRate);
  // A session tempo a hair outside the range (rounding of the stepper's own limit sent back to
  // us) is no clamp worth showing.
  return {rate, std::fabs(rate - wanted) > 1e-9 * wanted};
}

double LinkTempo::loopTempo(double loopFrames, double clipRate, int bars) {
  if (!(loopFrames > 0) || !(clipRate > 0)) return 0;
  return 60.0 * clipRate * 4.0 * std::max(1, bars) / loopFrames;
}

}  // namespace applink
