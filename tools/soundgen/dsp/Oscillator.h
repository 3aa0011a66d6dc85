#pragma once
// Oscillator: band-limited sawtooth and pulse (polyBLEP), sine and triangle.
// One instance per voice, driven sample by sample from a worker thread.

#include <cstdint>

namespace qv::soundgen {

enum class Wave : uint8_t { Sine, Saw, Square, Triangle };

class Oscillator {
 public:
  explicit Oscillator(Wave wave = Wave::Saw, double startPhase = 0.0) : wave_(wave), phase_(startPhase) {}

  void setWave(Wave wave) { wave_ = wave; }
  void setPulseWidth(float width) { pulseWidth_ = width; }
  void setPhase(double phase) { phase_ = phase; }
  double phase() const { return phase_; }

  // Next sample at `hz`; phase modulation `pm` (in cycles) serves FM voices.
  float next(double hz, double pm = 0.0);

 private:
  Wave wave_;
  double phase_;
  float pulseWidth_ = 0.5f;
};

// The polyBLEP residual: subtracted at each discontinuity, it removes most of the
// aliasing of a naive sawtooth or pulse at the cost of a few multiplies.
float polyBlep(double t, double dt);

}  // namespace qv::soundgen
