// EngineMixer groups and effect units through the offline engine: exposed parameters, filter
// responses at the cut-off, the echo's impulse response, the pitch shifter's frequency ratio
// and bypass, reverb and chorus basics, and the group tree with its faders.
#include "platform/dsp/BiquadFilterUnit.h"
#include "platform/dsp/PitchShiftUnit.h"
#include "platform/audio/FrequencyAnalyzer.h"
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv::test {
namespace {

// A voice looping a clip into a group.
VoiceId playInto(AudioRig& rig, const ClipPtr& clip, audio::EngineMixer::GroupId group, bool loop = true) {
  VoiceTable& vt = rig.voices();
  VoiceId v = vt.create();
  vt.setClip(v, clip);
  vt.setLoop(v, loop);
  vt.setOutputGroup(v, group);
  vt.play(v);
  return v;
}

ClipPtr impulseClip(int at, int frames = 44100) {
  ClipPtr clip = Clip::create("impulse", frames, 1, 44100);
  clip->samples()[at] = 0.5f;  // below the limiter's ceiling
  return clip;
}

TEST(EngineMixer, ExposedParametersAreSetByNameAndClamped) {
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId lp = m.addGroup("LowPass");
  ASSERT_NE(lp, audio::EngineMixer::kNoGroup);
  ASSERT_NE(m.addEffect(lp, EffectKind::LowPass), nullptr);
  EXPECT_TRUE(m.exposeParameter("Cut", lp, 0, "cutoff"));
  EXPECT_TRUE(m.exposeParameter("Res", lp, 0, "resonance"));
  EXPECT_TRUE(m.exposeParameter("LPVolume", lp, audio::EngineMixer::kGroupFader, "volume"));
  EXPECT_FALSE(m.exposeParameter("Cut", lp, 0, "resonance"));   // name taken
  EXPECT_FALSE(m.exposeParameter("Other", lp, 0, "nonsense"));  // no such parameter
  EXPECT_FALSE(m.exposeParameter("Other", lp, 3, "cutoff"));    // no such unit
  EXPECT_EQ(m.addGroup("LowPass"), audio::EngineMixer::kNoGroup);            // group name taken

  EXPECT_TRUE(m.setParameter("Cut", 5150.0f));
  EXPECT_EQ(m.parameter("Cut"), 5150.0f);
  EXPECT_FALSE(m.setParameter("Unknown", 1.0f));
  EXPECT_FALSE(m.parameter("Unknown").has_value());
  EXPECT_TRUE(m.setParameter("Res", 7.0f));
  EXPECT_EQ(m.parameter("Res"), 3.0f);
  EXPECT_TRUE(m.setParameter("Cut", -5.0f));
  EXPECT_EQ(m.parameter("Cut"), 10.0f);
  // The value reaches the unit on the audio thread at the next block.
  rig.step(256);
  EXPECT_EQ(m.unit(lp, 0)->target(BiquadFilterUnit::kCutoff), 10.0f);
}

struct FilterCase {
  EffectKind kind;
  float cutoff;
  float resonance;
  double expectedDb;  // gain at the cut-off
};

class FilterAtCutoff : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterAtCutoff, GainIsWithinOneDecibel) {
  const FilterCase c = GetParam();
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId g = m.addGroup("filter");
  m.addEffect(g, c.kind);
  m.setUnitParameter(g, 0, "cutoff", c.cutoff);
  m.setUnitParameter(g, 0, "resonance", c.resonance);
  // Whole cycles: the loop is seamless; quiet enough that a resonant peak stays below the limiter.
  ClipPtr sine = sineClip(c.cutoff, 1.0, 0.1f);
  playInto(rig, sine, g);
  std::vector<float> out = channelOf(rig.step(44100), 0);
  const double gainDb = 20.0 * std::log10(rms(out, 11025) / (0.1 / std::sqrt(2.0)));
  EXPECT_NEAR(gainDb, c.expectedDb, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterAtCutoff,
    ::testing::Values(
        FilterCase{EffectKind::LowPass, 300, 0, -3.01}, FilterCase{EffectKind::LowPass, 5150, 0, -3.01},
        FilterCase{EffectKind::LowPass, 10000, 0, -3.01}, FilterCase{EffectKind::HighPass, 300, 0, -3.01},
        FilterCase{EffectKind::HighPass, 5000, 0, -3.01},
        // resonance 1 -> Q 0.988: -0.1 dB at the cut-off; 3 -> Q 1.932: +5.72 dB
        FilterCase{EffectKind::LowPass, 1000, 1, -0.10}, FilterCase{EffectKind::HighPass, 1000, 3, 5.72}));

TEST(EngineMixer, LowPassCutsAnOctaveAboveByAboutTwelveDecibels) {
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId g = m.addGroup("lp");
  m.addEffect(g, EffectKind::LowPass);
  m.setUnitParameter(g, 0, "cutoff", 1000.0f);
  playInto(rig, sineClip(4000, 1.0, 0.5f), g);
  std::vector<float> out = channelOf(rig.step(22050), 0);
  const double gainDb = 20.0 * std::log10(rms(out, 11025) / (0.5 / std::sqrt(2.0)));
  EXPECT_NEAR(gainDb, -24.0, 1.5);  // two octaves at 12 dB per octave
}

TEST(EngineMixer, EchoRepeatsAnImpulseAtTheDelay) {
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId g = m.addGroup("delay");
  m.addEffect(g, EffectKind::Echo);
  m.setUnitParameter(g, 0, "delay", 150.0f);  // 6615 frames
  m.setUnitParameter(g, 0, "decay", 0.5f);
  m.setUnitParameter(g, 0, "wet", 0.8f);
  playInto(rig, impulseClip(1000), g, false);  // the impulse sits after the start fade
  std::vector<float> out = channelOf(rig.heard(30000), 0);
  EXPECT_FLOAT_EQ(out[1000], 0.5f);  // dry
  out[1000] = 0.0f;
  // wet, then wet * decay^k at multiples of the delay
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(out[size_t(1000 + 6615 * (k + 1))], 0.5f * 0.8f * std::pow(0.5f, float(k)));
    out[size_t(1000 + 6615 * (k + 1))] = 0.0f;
  }
  EXPECT_EQ(largestStep(out), 0.0f);  // nothing anywhere else
}

double peakFrequency(const std::vector<float>& x, size_t from) {
  constexpr size_t n = 8192;
  audio::OutputHistory unused(64);
  audio::FrequencyAnalyzer spectrum(unused);
  std::vector<float> mags(n);
  EXPECT_TRUE(spectrum.analyse(std::span<const float>(x).subspan(from, 2 * n), mags));
  size_t k = size_t(std::max_element(mags.begin() + 1, mags.end() - 1) - mags.begin());
  // Parabolic interpolation on log magnitudes puts the peak between bins.
  const double a = std::log(mags[k - 1]), b = std::log(mags[k]), c = std::log(mags[k + 1]);
  const double offset = 0.5 * (a - c) / (a - 2 * b + c);
  return (double(k) + offset) * 44100.0 / (2.0 * n);
}

TEST(EngineMixer, PitchShifterMovesFourFortyToFiveFifty) {
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId g = m.addGroup("pitch");
  auto* shifter = static_cast<PitchShiftUnit*>(m.addEffect(g, EffectKind::PitchShift));
  ASSERT_TRUE(m.exposeParameter("Pitch", g, 0, "pitch"));
  m.setParameter("Pitch", 1.25f);
  playInto(rig, sineClip(440, 1.0, 0.5f), g);
  std::vector<float> out = channelOf(rig.step(44100), 0);
  EXPECT_NEAR(peakFrequency(out, 8192), 550.0, 2.0);
  EXPECT_GT(rms(out, 8192), 0.25);  // the shifted tone is about as loud as the input
  EXPECT_EQ(shifter->underruns(), 0);
  EXPECT_FALSE(shifter->bypassed());
  // The mixer reports the delay of the path through the shifter (what Link adds).
  EXPECT_GT(shifter->latencyFrames(), 0.0);
  EXPECT_EQ(m.latencyFrames(), shifter->latencyFrames());
  // Down to 0.8 and back to 1 (bypass) on the fly.
  m.setParameter("Pitch", 0.8f);
  out = channelOf(rig.step(44100), 0);
  EXPECT_NEAR(peakFrequency(out, 8192), 352.0, 2.0);
  m.setParameter("Pitch", 1.0f);
  out = channelOf(rig.step(44100), 0);
  EXPECT_TRUE(shifter->bypassed());
  EXPECT_EQ(m.latencyFrames(), 0.0);
  EXPECT_NEAR(peakFrequency(out, 8192), 440.0, 1.0);
  EXPECT_EQ(shifter->underruns(), 0);
}

TEST(EngineMixer, PitchShifterNeverRunsDryAcrossItsRange) {
  for (float ratio : {0.5f, 0.75f, 1.1f, 1.5f, 2.0f}) {
    PitchShiftUnit unit(44100, 256);
    unit.setParameter_rt(PitchShiftUnit::kPitch, ratio);
    std::vector<float> block(512);
    int64_t n = 0;
    for (int b = 0; b < 2 * 172; ++b) {  // two seconds of a tone
      for (int i = 0; i < 256; ++i, ++n)
        block[size_t(i) * 2] = block[size_t(i) * 2 + 1] =
            0.5f * float(std::sin(2 * std::numbers::pi * 300.0 * double(n) / 44100.0));
      unit.process_rt(block.data(), 256);
    }
    EXPECT_EQ(unit.underruns(), 0) << "ratio " << ratio;
  }
  // Stepping every tenth of a second, as the transpose and tempo steppers do. (A jump across
  // the range at once leaves the reader short for a few blocks while the stretcher's output
  // rate catches up: it slows down for them, a short glide instead of a gap.)
  PitchShiftUnit unit(44100, 256);
  const float ratios[] = {1.05f, 1.1f, 1.16f, 1.1f, 1.05f, 0.95f, 0.9f, 0.85f};
  std::vector<float> block(512);
  int64_t n = 0;
  for (int b = 0; b < 8 * 17 * 4; ++b) {
    if (b % 17 == 0) unit.setParameter_rt(PitchShiftUnit::kPitch, ratios[(b / 17) % 8]);
    for (int i = 0; i < 256; ++i, ++n)
      block[size_t(i) * 2] = block[size_t(i) * 2 + 1] =
          0.5f * float(std::sin(2 * std::numbers::pi * 300.0 * double(n) / 44100.0));
    unit.process_rt(block.data(), 256);
  }
  EXPECT_EQ(unit.underruns(), 0) << "sweeping";
}

TEST(EngineMixer, PitchShifterAtOneAddsNoLatency) {
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId g = m.addGroup("pitch");
  m.addEffect(g, EffectKind::PitchShift);
  ClipPtr noise = noiseClip(1.0, 3, 44100, 2);
  playInto(rig, noise, g, false);
  std::vector<float> out = rig.heard(8192);
  for (size_t i = 2 * 256; i < out.size(); ++i) ASSERT_EQ(out[i], noise->samples()[i]) << i;
}

TEST(EngineMixer, ReverbAddsADecayingTailAndIsSilentAtMinusTenThousand) {
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId g = m.addGroup("reverb");
  m.addEffect(g, EffectKind::Reverb);
  playInto(rig, impulseClip(1000), g, false);
  // Whole blocks, so that the next voice starts at a known frame.
  std::vector<float> out = channelOf(rig.heard(256 * 172), 0);
  const double early = rms(out, 1000 + 2205, 1000 + 8820);   // 50..200 ms
  const double late = rms(out, 1000 + 30000, 1000 + 36615);  // 0.68..0.83 s
  EXPECT_GT(early, 1e-3);
  EXPECT_LT(late, early * 0.5);

  m.setUnitParameter(g, 0, "room", -10000.0f);
  rig.step(256 * 520);  // let the old tail die away at 1.5 s per 60 dB
  playInto(rig, impulseClip(1000), g, false);
  std::vector<float> dry = channelOf(rig.heard(8192), 0);
  EXPECT_FLOAT_EQ(dry[1000], 0.5f);
  dry[1000] = 0.0f;
  EXPECT_LT(largestStep(dry), 1e-6f);
}

TEST(EngineMixer, ChorusWithoutSwingIsADelayedCopy) {
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId g = m.addGroup("chorus");
  m.addEffect(g, EffectKind::Chorus);
  m.setUnitParameter(g, 0, "depth", 0.0f);
  m.setUnitParameter(g, 0, "delay", 10.0f);  // 441 frames
  m.setUnitParameter(g, 0, "wet", 1.0f);
  m.setUnitParameter(g, 0, "dry", 0.0f);
  playInto(rig, impulseClip(1000), g, false);
  std::vector<float> out = channelOf(rig.heard(4096), 0);
  EXPECT_NEAR(out[1441], 0.5f, 1e-5f);
  out[1441] = 0.0f;
  EXPECT_LT(largestStep(out), 1e-5f);

  // With swing the delay moves: the copy lands elsewhere, not at one fixed frame.
  m.setUnitParameter(g, 0, "depth", 0.5f);
  m.setUnitParameter(g, 0, "rate", 5.0f);
  rig.step(22050);
  playInto(rig, impulseClip(1000), g, false);
  std::vector<float> swung = channelOf(rig.heard(4096), 0);
  EXPECT_LT(swung[1441], 0.45f);
}

TEST(EngineMixer, GroupsNestAndTheirFadersRamp) {
  AudioRig rig;
  audio::EngineMixer& m = rig.engine.mixer();
  const audio::EngineMixer::GroupId bus = m.addGroup("bus");
  const audio::EngineMixer::GroupId child = m.addGroup("child", bus);
  ASSERT_EQ(m.parentOf(child), bus);
  EXPECT_EQ(m.addGroup("orphan", 40), audio::EngineMixer::kNoGroup);
  ClipPtr dc = Clip::create("dc", 44100, 1, 44100);
  std::fill_n(dc->samples(), 44100, 0.5f);
  playInto(rig, dc, child);
  std::vector<float> out = channelOf(rig.heard(1024), 0);
  EXPECT_EQ(out[900], 0.5f);
  m.setUnitParameter(bus, audio::EngineMixer::kGroupFader, "volume", -6.0206f);
  std::vector<float> halved = channelOf(rig.heard(512), 0);
  EXPECT_NEAR(halved[0], 0.5f, 0.01f);     // ramps from the old gain...
  EXPECT_NEAR(halved[300], 0.25f, 1e-4f);  // ...to the new one within the block
  EXPECT_LT(largestStep(halved), 0.002f);
  m.setUnitParameter(bus, audio::EngineMixer::kGroupFader, "volume", -80.0f);
  std::vector<float> silent = channelOf(rig.heard(512), 0);
  EXPECT_EQ(silent[300], 0.0f);
}

// One value that is not a number in a clip (a damaged float file) must not leave a unit's
// state broken for good: a clean sound played afterwards comes out clean.
TEST(EngineMixer, ANotANumberSampleDoesNotStickInAnyUnit) {
  for (EffectKind kind : {EffectKind::LowPass, EffectKind::HighPass, EffectKind::Echo, EffectKind::Reverb,
                          EffectKind::Chorus, EffectKind::PitchShift}) {
    AudioRig rig;
    int group = rig.engine.mixer().addGroup("fx");
    rig.engine.mixer().addEffect(group, kind);
    ClipPtr bad = Clip::create("bad", 1000, 1, 44100);
    std::fill_n(bad->samples(), 1000, 0.1f);
    bad->samples()[500] = std::numeric_limits<float>::quiet_NaN();
    VoiceId v = rig.voices().create();
    rig.voices().setOutputGroup(v, group);
    rig.voices().setClip(v, bad);
    rig.voices().play(v);
    rig.step(4096);
    rig.voices().setClip(v, sineClip(440, 1.0, 0.1f));
    rig.voices().setLoop(v, true);
    rig.voices().play(v);
    rig.step(44100);
    std::vector<float> out = rig.step(44100);
    int bads = 0;
    for (float x : out) bads += !std::isfinite(x);
    EXPECT_EQ(bads, 0) << "unit " << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace qv::test
