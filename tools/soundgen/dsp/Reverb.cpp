/*
 * Turns a stereo input frame into a wet stereo frame. process averages the input to mono, delays
 * it, feeds it to the parallel combs of both sides, then runs each side's sum through its
 * allpasses in series. Delay lines and comb stores carry over between calls, so frames must arrive
 * in time order.
 */
#include "tools/soundgen/dsp/Reverb.h"

#include <algorithm>

namespace qv::soundgen {

namespace {
// Mutually prime delay lengths (frames at 44.1 kHz) keep the combs' echoes from lining up
// into audible flutter; the right side is offset so the tail is stereo.
constexpr std::array<int, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllpassLengths = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr int kPreDelayFrames = 441;
}  // namespace

Reverb::Reverb(float size, float damping, float width)
    : feedback_(0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f)),
      damp_(0.05f + 0.5f * std::clamp(damping, 0.0f, 1.0f)),
      width_(width),
      preDelay_(kPreDelayFrames, 0.0f) {
  for (size_t i = 0; i < combsL_.size(); ++i) {
    combsL_[i].line.assign(static_cast<size_t>(kCombLengths[i]), 0.0f);
    combsR_[i].line.assign(static_cast<size_t>(kCombLengths[i] + kStereoSpread), 0.0f);
  }
  for (size_t i = 0; i < allL_.size(); ++i) {
    allL_[i].line.assign(static_cast<size_t>(kAllpassLengths[i]), 0.0f);
    allR_[i].line.assign(static_cast<size_t>(kAllpassLengths[i] + kStereoSpread), 0.0f);
  }
}

// The slot is read before it is overwritten, so the delay equals the line length. The low-pass
// sits inside the feedback path, so highs fade faster with each round trip.
float Reverb::combTick(Comb& c, float in) {
  const float out = c.line[c.pos];
  c.store = out * (1.0f - damp_) + c.store * damp_;
  c.line[c.pos] = in + c.store * feedback_;
  if (++c.pos == c.line.size()) {
    c.pos = 0;
  }
  return out;
}

float Reverb::allpassTick(Allpass& a, float in) {
  const float buffered = a.line[a.pos];
  const float out = buffered - in;
  a.line[a.pos] = in + buffered * 0.5f;
  if (++a.pos == a.line.size()) {
    a.pos = 0;
  }
  return out;
}

void Reverb::process(float inL, float inR, float& outL, float& outR) {
  // A short pre-delay keeps the dry attack clear of the room.
  const float mono = (inL + inR) * 0.5f;
  // Read before write again: a sample comes back 441 calls later, 10 ms at 44.1 kHz.
  const float delayed = preDelay_[preDelayPos_];
  preDelay_[preDelayPos_] = mono;
  if (++preDelayPos_ == preDelay_.size()) {
    preDelayPos_ = 0;
  }
  const float in = delayed * 0.03f;
  float l = 0.0f;
  float r = 0.0f;
  for (size_t i = 0; i < combsL_.size(); ++i) {
    l += combTick(combsL_[i], in);
    r += combTick(combsR_[i], in);
  }
  for (size_t i = 0; i < allL_.size(); ++i) {
    l = allpassTick(allL_[i], l);
    r = allpassTick(allR_[i], r);
  }
  // Width 0 makes both outputs equal; width 1 gives back l and r.
  const float mid = (l + r) * 0.5f;
  const float side = (l - r) * 0.5f * width_;
  outL = mid + side;
  outR = mid - side;
}

}  // namespace qv::soundgen
