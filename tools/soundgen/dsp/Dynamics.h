#pragma once
// Dynamics: saturation curves, a feed-forward bus compressor and a tempo-synced
// ping-pong delay. All run per frame on a worker thread; one instance per job.

#include <cmath>
#include <vector>

namespace qv::soundgen {

// Soft saturation with unity small-signal gain: adds warmth and tames peaks.
inline float saturate(float x, float drive) {
  if (drive <= 0.0f) {
    return x;
  }
  const float k = 1.0f + drive * 4.0f;
  return std::tanh(x * k) / std::tanh(k) * (1.0f + 0.25f * drive) / (1.0f + 0.25f * drive * std::fabs(x));
}

class Compressor {
 public:
  // Threshold in dBFS, ratio n:1, attack and release in seconds, makeup in dB.
  Compressor(float thresholdDb, float ratio, float attack, float release, float makeupDb = 0.0f);

  // Compresses both sides by the same gain so the stereo image stays put.
  void process(float& l, float& r);

 private:
  float threshold_;
  float ratio_;
  float attackCoef_;
  float releaseCoef_;
  float makeup_;
  float envelopeDb_ = -120.0f;
};

class PingPongDelay {
 public:
  PingPongDelay(long delayFrames, float feedback, float toneHz);

  // Returns the wet signal only.
  void process(float inL, float inR, float& outL, float& outR);

 private:
  std::vector<float> lineL_, lineR_;
  size_t pos_ = 0;
  float feedback_;
  float toneCoef_;
  float toneL_ = 0.0f, toneR_ = 0.0f;
};

}  // namespace qv::soundgen
