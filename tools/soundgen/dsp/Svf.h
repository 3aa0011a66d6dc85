#pragma once
// Svf: a topology-preserving state-variable filter (low, band, high pass at once).
// Stable under fast cutoff modulation, which the synth voices rely on for filter envelopes.
// One instance per voice or effect, used from one worker thread.

namespace qv::soundgen {

class Svf {
 public:
  struct Out {
    float low;
    float band;
    float high;
  };

  // `q` of 0.707 is flat; higher values resonate. Cutoff is clamped below Nyquist.
  void set(double cutoffHz, double q);
  Out tick(float in);

  float low(float in) { return tick(in).low; }
  float high(float in) { return tick(in).high; }
  float band(float in) { return tick(in).band; }

  void reset() {
    ic1_ = 0.0f;
    ic2_ = 0.0f;
  }

 private:
  float k_ = 1.414f;
  float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// OnePole: a gentle 6 dB/oct smoother for tone shaping and DC blocking.
class OnePole {
 public:
  void set(double cutoffHz);
  float low(float in) {
    z_ += a_ * (in - z_);
    return z_;
  }
  float high(float in) { return in - low(in); }

 private:
  float a_ = 1.0f;
  float z_ = 0.0f;
};

}  // namespace qv::soundgen
