// Engaging an effect of the XY pad at any point of the pad leaves a built-in preset's mix about
// as loud as it was: the integrated loudness (libebur128) moves by at most 2 LU.
#include <gtest/gtest.h>

#include <ebur128.h>

#include <vector>

#include "tests/app/effects/EffectsFixture.h"

namespace effects_test {
namespace {

using Kind = qv::PointerEvent::Kind;

double lufs(const std::vector<float>& stereo) {
  ebur128_state* st = ebur128_init(2, 44100, EBUR128_MODE_I);
  ebur128_add_frames_float(st, stereo.data(), stereo.size() / 2);
  double l = 0.0;
  ebur128_loudness_global(st, &l);
  ebur128_destroy(&st);
  return l;
}

TEST(EffectLoudness, EveryEffectAnywhereOnThePadKeepsThePresetMixWithinTwoLoudnessUnits) {
  struct Case {
    const char* button;
    float x, y;
  };
  const Case cases[] = {
      {"ButtonLowPass", -1, 1}, {"ButtonLowPass", 0, 0},  {"ButtonHiPass", 0, 0}, {"ButtonHiPass", 1, -1},
      {"ButtonDelay", -1, 1},   {"ButtonDelay", 0, 0},    {"ButtonDelay", 1, 1},  {"ButtonReverb", 0, 0},
      {"ButtonReverb", 1, 1},
  };
  EffectsFixture f;
  f.openEffectsView();
  for (const char* pad : {"Beat1", "Bass1", "Lead1", "Pad1", "Perc1", "Vox1"}) f.w().tap(pad);
  f.w().seconds(1.0);
  const double plain = lufs(f.render(3.0));
  for (const Case& c : cases) {
    f.press(f.w().find(c.button));
    f.release(f.w().find(c.button));
    f.pointer(Kind::Down, 0.5f, -0.5f);
    f.dragTo(c.x, c.y);
    f.w().seconds(1.0);
    const double level = lufs(f.render(3.0));
    EXPECT_NEAR(level, plain, 2.0) << c.button << " at " << c.x << "," << c.y;
    f.pointer(Kind::Up, c.x, c.y);
    f.w().seconds(1.0);  // the delay's echoes ring out
  }
}

}  // namespace
}  // namespace effects_test
