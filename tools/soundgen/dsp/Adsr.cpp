#include "tools/soundgen/dsp/Adsr.h"

#include "tools/soundgen/dsp/StereoBuffer.h"

#include <algorithm>
#include <cmath>

namespace qv::soundgen {

namespace {
// One-pole coefficient that covers about 99.3% of the way (five time constants) in `seconds`.
float coefFor(float seconds) {
  const double frames = std::max(1.0, static_cast<double>(seconds) * kSampleRate / 5.0);
  return static_cast<float>(std::exp(-1.0 / frames));
}
}  // namespace

Adsr::Adsr(const AdsrShape& shape)
    : shape_(shape),
      attackStep_(1.0f / std::max(1.0f, shape.attack * kSampleRate)),
      decayCoef_(coefFor(shape.decay)),
      releaseCoef_(coefFor(shape.release)) {}

void Adsr::gateOff() {
  if (stage_ != Stage::Done) {
    stage_ = Stage::Release;
  }
}

float Adsr::next() {
  switch (stage_) {
    case Stage::Attack:
      level_ += attackStep_;
      if (level_ >= 1.0f) {
        level_ = 1.0f;
        stage_ = Stage::Decay;
      }
      // A slightly convex rise sounds less clicky than a straight ramp on short attacks.
      return level_ * (2.0f - level_);
    case Stage::Decay:
      level_ = shape_.sustain + (level_ - shape_.sustain) * decayCoef_;
      return level_;
    case Stage::Release:
      level_ *= releaseCoef_;
      if (level_ < 1e-5f) {
        level_ = 0.0f;
        stage_ = Stage::Done;
      }
      return level_;
    case Stage::Done:
      return 0.0f;
  }
  return 0.0f;
}

long Adsr::framesFor(const AdsrShape& shape, double gateSeconds) {
  // Release to -100 dB takes about 2.3 release times (five time constants each 0.2 release).
  return static_cast<long>((gateSeconds + 2.4 * shape.release) * kSampleRate) + 64;
}

}  // namespace qv::soundgen
