#include "platform/link/OutputTimeFilter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace qv::link {

int64_t OutputTimeFilter::add(uint64_t frame, int64_t hostMicros, double nominalMicros) {
  assert(nominalMicros > 0);
  // A frame behind the newest one means the engine's clock started over: the old line no
  // longer describes anything.
  if (count_ > 0) {
    const int newest = (next_ + kPoints - 1) % kPoints;
    if (frame < frames_[size_t(newest)]) reset();
  }
  frames_[size_t(next_)] = frame;
  hosts_[size_t(next_)] = hostMicros;
  next_ = (next_ + 1) % kPoints;
  if (count_ < kPoints) ++count_;

  // Coordinates relative to the newest pair keep every term small.
  double mx = 0, my = 0;
  uint64_t oldest = frame;
  for (int i = 0; i < count_; ++i) {
    mx += -double(frame - frames_[size_t(i)]);
    my += double(hosts_[size_t(i)] - hostMicros);
    oldest = std::min(oldest, frames_[size_t(i)]);
  }
  mx /= count_;
  my /= count_;
  slope_ = nominalMicros;
  // Over less than a second the jitter outweighs any real difference of rate.
  if (double(frame - oldest) * nominalMicros >= 1e6) {
    double sxx = 0, sxy = 0;
    for (int i = 0; i < count_; ++i) {
      const double dx = -double(frame - frames_[size_t(i)]) - mx;
      const double dy = double(hosts_[size_t(i)] - hostMicros) - my;
      sxx += dx * dx;
      sxy += dx * dy;
    }
    if (sxx > 0) slope_ = std::clamp(sxy / sxx, nominalMicros * 0.999, nominalMicros * 1.001);
  }
  // The line at `frame`, which is 0 in the shifted coordinates.
  return hostMicros + int64_t(std::llround(my - slope_ * mx));
}

}  // namespace qv::link
