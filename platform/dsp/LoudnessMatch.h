// Make-up gain that keeps an effect's output as loud as its input: the power of both, weighted
// as the ear (and a loudness meter) weighs it with a first-order high-pass at 150 Hz that
// takes the bass's share down, is followed over about 400 ms (both channels together), and
// the output is scaled by the square
// root of their ratio, within -12..+12 dB, the scale itself gliding with a 200 ms time
// constant and ramped across each block. While the input is silent (below -70 dBFS) the scale
// is held, so what an effect lets ring on after its input stops (echoes, a reverb's tail)
// keeps the level it had. A unit calls measureInput_rt on a block before processing it and
// apply_rt on the result.
// Threads: made on the main thread; the _rt calls on the audio thread, allocation-free.
#pragma once

namespace qv {

class LoudnessMatch {
 public:
  explicit LoudnessMatch(int sampleRate);

  void measureInput_rt(const float* stereo, int frames);
  void apply_rt(float* stereo, int frames);
  // The scale applied at the end of the last block (1 at rest); for tests.
  float gain() const { return gain_; }
  void clear_rt();

 private:
  // A weighting high-pass per signal (input, output) and channel: last input, last output.
  struct Weighting {
    double x[2]{}, y[2]{};
  };
  double weightedPower_rt(const float* stereo, int frames, Weighting& w) const;

  double sampleRate_;
  double weightCoef_;
  Weighting inWeight_, outWeight_;
  double inPower_ = 0.0, outPower_ = 0.0;  // followed mean powers
  double blockIn_ = 0.0;                   // the last block's input mean power
  float gain_ = 1.0f;
};

}  // namespace qv
