#pragma once
// Adsr: attack-decay-sustain-release envelope for amplitude and filter movement.
// Attack is a short curve up; decay and release are exponential, the way analogue
// envelopes sound. One instance per voice on a worker thread.

namespace qv::soundgen {

struct AdsrShape {
  float attack = 0.005f;  // seconds to full level
  float decay = 0.2f;     // seconds to settle near the sustain level
  float sustain = 0.7f;   // 0..1
  float release = 0.1f;   // seconds to fall near silence after note-off
};

class Adsr {
 public:
  explicit Adsr(const AdsrShape& shape);

  void gateOff();
  float next();
  bool finished() const { return stage_ == Stage::Done; }

  // Frames a note of `gateSeconds` needs, release included.
  static long framesFor(const AdsrShape& shape, double gateSeconds);

 private:
  enum class Stage { Attack, Decay, Release, Done };
  AdsrShape shape_;
  Stage stage_ = Stage::Attack;
  float level_ = 0.0f;
  float attackStep_;
  float decayCoef_;
  float releaseCoef_;
};

}  // namespace qv::soundgen
