#pragma once
// Reverb: a small Schroeder-Moorer room (parallel damped combs, serial allpasses per side)
// that gives pads, leads and voices their space. Per-frame process, one instance per job.

#include <array>
#include <cstddef>
#include <vector>

namespace qv::soundgen {

class Reverb {
 public:
  // `size` 0..1 scales the decay time, `damping` 0..1 darkens the tail.
  Reverb(float size, float damping, float width = 1.0f);

  // Returns the wet signal only; the caller mixes it in.
  void process(float inL, float inR, float& outL, float& outR);

 private:
  struct Comb {
    std::vector<float> line;
    std::size_t pos = 0;
    float store = 0.0f;
  };
  struct Allpass {
    std::vector<float> line;
    std::size_t pos = 0;
  };
  float combTick(Comb& c, float in);
  static float allpassTick(Allpass& a, float in);

  std::array<Comb, 8> combsL_, combsR_;
  std::array<Allpass, 4> allL_, allR_;
  float feedback_;
  float damp_;
  float width_;
  std::vector<float> preDelay_;
  std::size_t preDelayPos_ = 0;
};

}  // namespace qv::soundgen
