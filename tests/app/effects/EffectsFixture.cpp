/*
 * Runs the main scene without a screen and gives tests the means to drive and measure it. The
 * constructor loads the scene; playOn, press, release and pointer each change something and then
 * advance one frame, so the effect is ready to be checked on return. render collects the mix, and
 * the free functions make mono test clips or reduce the interleaved stereo result to a number.
 */
#include "tests/app/effects/EffectsFixture.h"

#include <cmath>
#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventDispatcher.h"
#include "scenes/ios/IosScene.h"
#include "scenes/ios/Layout.h"

namespace effects_test {

EffectsFixture::EffectsFixture(qv::test::WorldOptions o) {
  // Replaces any scene registration the caller put in the options; the other options pass through
  // unchanged.
  o.registerScenes = qv::scenes::registerAppScenes;
  world_ = std::make_unique<qv::test::World>(o);
  world_->loadScene("ios");
  world_->frame();
}

// The lookups here and below use the found object directly, so the scene must contain it under
// exactly this name.
Mixer& EffectsFixture::mixer() { return *w().find("Main Camera")->getComponent<Mixer>(); }
FXSquer_Scr& EffectsFixture::pad() { return *w().find("FXController")->getComponent<FXSquer_Scr>(); }
qv::AudioSource* EffectsFixture::voice(const std::string& object) {
  return w().find(object)->getComponent<qv::AudioSource>();
}
qv::Object* EffectsFixture::control(const std::string& parent, const std::string& child) {
  return w().find(parent)->findChild(child);
}

void EffectsFixture::playOn(const std::string& group, qv::ClipPtr clip) {
  qv::AudioSource* v = voice(group);
  v->setClip(std::move(clip));
  v->setLoop(true);
  v->play();
  w().frame();
}

void EffectsFixture::press(qv::Object* o) {
  qv::ui::EventDispatcher::sendPress(*o, true);
  w().frame();
}

void EffectsFixture::release(qv::Object* o) {
  qv::ui::EventDispatcher::sendPress(*o, false);
  w().frame();
}

void EffectsFixture::openEffectsView() { press(w().find("FXbtnsprt")); }

void EffectsFixture::pointer(qv::PointerEvent::Kind kind, float fx, float fy) {
  using namespace qv::scenes::layout;
  // The world's screen is the virtual screen (1080 x 1920), so canvas points are screen points.
  const float x = kXYPad.x + kXYPad.w / 2 + fx * kXYPad.w / 2;
  // Pad coordinates grow upwards and screen ones downwards, hence the minus: fy = 1 gives the
  // pad's top edge, 0 its middle and -1 its bottom edge.
  const float y = kXYPad.y + kXYPad.h / 2 - fy * kXYPad.h / 2;
  w().runtime().input().pushPointer({kind, {x, y}});
  w().frame();
}

void EffectsFixture::dragTo(float fx, float fy) {
  pointer(qv::PointerEvent::Kind::Move, fx, fy);
  pointer(qv::PointerEvent::Kind::Move, fx + 1e-4f, fy + 1e-4f);
}

std::vector<float> EffectsFixture::render(double seconds) {
  w().takeAudio();
  w().seconds(seconds);
  return w().takeAudio();
}

namespace {
qv::ClipPtr fromSamples(const char* name, const std::vector<float>& data) {
  // With one channel, the number of samples is also the number of frames.
  auto clip = qv::Clip::create(name, static_cast<int64_t>(data.size()), 1, 44100);
  clip->setData(data, 0);
  return clip;
}
}  // namespace

// The clip loops without a jump when hz times seconds is whole: 440 Hz for 2 seconds is 880 full
// cycles, while 440.25 Hz would end half way through one.
qv::ClipPtr sineClip(float hz, float amplitude, int seconds) {
  std::vector<float> d(static_cast<size_t>(44100 * seconds));
  for (size_t i = 0; i < d.size(); ++i)
    d[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / 44100.0));
  return fromSamples("sine", d);
}

qv::ClipPtr noiseClip(float amplitude, int seconds) {
  std::vector<float> d(static_cast<size_t>(44100 * seconds));
  // The fixed seed makes the noise identical in each run, so measured levels can be compared.
  // Unsigned overflow in the next step wraps by definition.
  uint32_t state = 12345;
  for (float& s : d) {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly. Divided by 2^24 they lie in 0 to just under 1, then
    // in -1 to just under 1: 8388608 gives 0.5 and so 0.
    s = amplitude * (static_cast<float>(state >> 8) / static_cast<float>(1 << 24) * 2 - 1);
  }
  return fromSamples("noise", d);
}

// Each sample holds its own position as a fraction of the clip, so a value heard tells where
// playback was: 4 frames give 0, 0.25, 0.5, 0.75.
qv::ClipPtr rampClip(int64_t frames) {
  std::vector<float> d(static_cast<size_t>(frames));
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<float>(i) / static_cast<float>(frames);
  return fromSamples("ramp", d);
}

double rms(const std::vector<float>& stereo) {
  double sum = 0;
  const size_t n = stereo.size() / 2;
  for (size_t i = 0; i < n; ++i) sum += double(stereo[2 * i]) * stereo[2 * i];
  // Empty input gives 0 instead of a division by zero.
  return n ? std::sqrt(sum / double(n)) : 0;
}

double peak(const std::vector<float>& stereo) {
  double p = 0;
  // Looks at both channels, unlike the other measurements, which read the left one.
  for (float s : stereo) p = std::max(p, double(std::fabs(s)));
  return p;
}

double energyAbove(const std::vector<float>& stereo, double hz) {
  const int n = 2048;
  const size_t frames = stereo.size() / 2;
  // Bins are 44100 / 2048 = 21.5 Hz apart and the limit rounds up: 5000 Hz falls at 232.2, so
  // counting starts at bin 233.
  const int first = static_cast<int>(std::ceil(hz * n / 44100.0));
  double total = 0;
  // Only whole windows count: leftover frames are ignored and fewer than 2048 give 0. The sum is
  // not normalised, so compare renders of equal length.
  for (size_t start = 0; start + n <= frames; start += n) {
    for (int k = first; k < n / 2; ++k) {
      double re = 0, im = 0;
      for (int i = 0; i < n; ++i) {
        const double a = -2 * M_PI * k * i / n;
        const double s = stereo[2 * (start + size_t(i))];
        re += s * std::cos(a);
        im += s * std::sin(a);
      }
      total += re * re + im * im;
    }
  }
  return total;
}

double frequency(const std::vector<float>& stereo) {
  const size_t frames = stereo.size() / 2;
  double firstCross = -1, lastCross = -1;
  int crossings = 0;
  for (size_t i = 1; i < frames; ++i) {
    const float a = stereo[2 * (i - 1)], b = stereo[2 * i];
    if (a < 0 && b >= 0) {
      // Straight-line estimate of the crossing between two samples: a = -0.25 and b = 0.75 put it
      // 0.25 past frame i - 1. a < 0 <= b keeps the divisor from being zero.
      const double at = double(i - 1) + a / double(a - b);
      if (firstCross < 0) firstCross = at;
      lastCross = at;
      ++crossings;
    }
  }
  // N crossings enclose N - 1 periods: three at 10, 110 and 210 give 2 * 44100 / 200 = 441 Hz.
  // With fewer than two there is no period, and the result is 0.
  return crossings > 1 ? (crossings - 1) * 44100.0 / (lastCross - firstCross) : 0;
}

// For amplitude ratios, not energies: 0.5 is about -6 dB. A ratio of 0 gives minus infinity.
double dB(double ratio) { return 20 * std::log10(ratio); }

}  // namespace effects_test
