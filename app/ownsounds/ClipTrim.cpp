#include "app/ownsounds/ClipTrim.h"

#include <algorithm>

namespace qv::app::ownsounds {

std::pair<size_t, size_t> nonSilentRange(std::span<const float> samples) {
  // One pass for the first and the last nonzero sample; the end rule then follows without the
  // look-ahead scan a literal reading needs (quadratic on a long buffer).
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0.0f) {
      if (first == samples.size()) first = i;
      last = i;
    }
  }
  if (first == samples.size()) return {0, 0};
  if (last + 1 == samples.size()) return {first, samples.size()};
  const size_t end = std::max<size_t>(last + 1, 101);
  return {first, std::min(end, samples.size())};
}

size_t recordedFrames(double clipFrames, double clipSeconds, double seconds, size_t maxFrames) {
  const double perSecond = clipSeconds > 0 ? clipFrames / clipSeconds : 0;
  const double n = std::clamp(perSecond * seconds, 2.0, static_cast<double>(maxFrames));
  return static_cast<size_t>(n);
}

}  // namespace qv::app::ownsounds
