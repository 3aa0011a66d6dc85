#include "tools/soundgen/dsp/Oscillator.h"

#include "tools/soundgen/dsp/StereoBuffer.h"

#include <cmath>

namespace qv::soundgen {

float polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.0f;
}

float Oscillator::next(double hz, double pm) {
  const double dt = std::fmin(hz / kSampleRate, 0.45);
  double t = phase_ + pm;
  t -= std::floor(t);
  float out = 0.0f;
  switch (wave_) {
    case Wave::Sine:
      out = static_cast<float>(std::sin(2.0 * kPi * t));
      break;
    case Wave::Saw:
      out = static_cast<float>(2.0 * t - 1.0) - polyBlep(t, dt);
      break;
    case Wave::Square: {
      const double pw = pulseWidth_;
      out = t < pw ? 1.0f : -1.0f;
      out += polyBlep(t, dt);
      double t2 = t - pw;
      t2 -= std::floor(t2);
      out -= polyBlep(t2, dt);
      // Keep a narrow pulse centred on zero so level and DC do not depend on the width.
      out -= static_cast<float>(2.0 * pw - 1.0);
      break;
    }
    case Wave::Triangle:
      // Harmonics of a triangle fall at 12 dB per octave: the naive form aliases too little
      // to hear at the pitches the library uses.
      out = static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
      break;
  }
  phase_ += dt;
  phase_ -= std::floor(phase_);
  return out;
}

}  // namespace qv::soundgen
