// The vector kernels of voice rendering against the plain loop: every kernel is forced in turn
// (those the machine cannot run are skipped), direct runs agree within 1e-6 (also at the clip's
// edges), whole mixes agree
// within 1e-6, and a copied position stays in phase to the sample on each of them; for float
// and 16-bit clips alike.
#include "platform/audio/VoiceKernel.h"
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using audio::kPosOne;
using audio::Pos;
using audio::VoiceKernel;

const char* nameOf(VoiceKernel k) {
  return k == VoiceKernel::Avx512 ? "Avx512"
         : k == VoiceKernel::Avx2 ? "Avx2"
         : k == VoiceKernel::Sse2 ? "Sse2"
                                  : "Scalar";
}

class Kernel : public ::testing::TestWithParam<VoiceKernel> {
 protected:
  void SetUp() override {
    if (!audio::voiceKernelAvailable(GetParam()))
      GTEST_SKIP() << nameOf(GetParam()) << " not on this machine";
  }
  void TearDown() override { audio::selectVoiceKernel(audio::bestVoiceKernel()); }

  // Renders with a kernel forced.
  template <typename F>
  static std::vector<float> with(VoiceKernel k, F&& render) {
    EXPECT_TRUE(audio::selectVoiceKernel(k));
    return render();
  }
};

std::string kernelName(const ::testing::TestParamInfo<VoiceKernel>& info) { return nameOf(info.param); }

TEST_P(Kernel, RunsMatchThePlainLoop) {
  const ClipPtr noise = noiseClip(0.1, 3);
  const ClipPtr compact = compactTwin(*noise);
  struct Case {
    double rate;
    int count;
    float stepL, stepR;
    // The run reads the clip's last frame (going up) or its first (going down): a vector
    // loop that loads more than it needs must not lose or invent the taps at the edge.
    bool atEdge = false;
  };
  const Case cases[] = {{1.0, 256, 0, 0},          {1.1, 255, 1e-3f, -1e-3f}, {-1.1, 254, 0, 0},
                        {0.8, 3, -2e-3f, 0},       {0.37, 1, 0, 0},           {2.5, 97, 4e-4f, 4e-4f},
                        {-3.0, 64, 0, 1e-4f},      {1.0 / 3.0, 129, 0, 0},    {0.0, 17, 1e-3f, 0},
                        {1.7, 203, 0, 0},          {-1.7, 77, 0, 0},          {1.0, 64, 0, 0, true},
                        {1.1, 101, 1e-3f, 0, true}, {-1.1, 99, 0, 0, true},   {0.8, 13, 0, 0, true},
                        {1.71, 40, 0, 0, true},    {-0.5, 9, 0, 0, true}};
  for (const ClipPtr& clip : {noise, compact}) {
    SCOPED_TRACE(clip->compact() ? "16-bit clip" : "float clip");
    for (const Case& c : cases) {
      const Pos step = Pos(std::llround(c.rate * double(kPosOne)));
      // Starts in mid-clip with an odd fraction, so no frame's neighbours leave the clip.
      Pos at = (Pos(1500) << audio::kFracBits) + 12345;
      if (c.atEdge) {
        const Pos lastAt = c.rate > 0 ? (Pos(clip->frames() - 3) << audio::kFracBits) + 777
                                      : (Pos(1) << audio::kFracBits) + 777;
        at = lastAt - Pos(c.count - 1) * step;
      }
      auto run = [&](VoiceKernel k) {
        std::vector<float> out(size_t(c.count) * 2, 0.25f);
        audio::StereoRun r{
            clip->samples(),       at, step, c.count, out.data(), 0.7f, c.stepL, 0.4f, c.stepR, 0.9f,
            clip->compactSamples()};
        audio::selectVoiceKernel(k);
        audio::addStereoRun_rt(r);
        return out;
      };
      const std::vector<float> plain = run(VoiceKernel::Scalar);
      const std::vector<float> vec = run(GetParam());
      for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_NEAR(vec[i], plain[i], 1e-6) << "rate " << c.rate << " count " << c.count << " sample " << i;
    }
    // One frame a step at full gain: the clip itself, bit for bit (a 16-bit sample s as s / 32768).
    std::vector<float> out(2 * 300, 0.0f);
    audio::addStereoRun_rt({clip->samples(), Pos(10) << audio::kFracBits, kPosOne, 300, out.data(), 1, 0, 1,
                            0, 1, clip->compactSamples()});
    std::vector<float> expected(out.size());
    clip->getData(expected, 10);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i]) << "sample " << i;
  }
}

// A busy mix: every rate, both directions, looping and not, fades, turns and gain ramps every
// frame.
std::vector<float> busyMix() {
  AudioRig rig(256);
  rig.engine.mixer().addEffect(audio::EngineMixer::kMaster, EffectKind::LowPass);
  std::vector<ClipPtr> clips = {noiseClip(0.3, 1),
                                noiseClip(0.45, 2),
                                sineClip(330, 0.5, 0.6f, 44100, 2),
                                sineClip(220, 0.4, 0.6f, 22050, 2),
                                compactTwin(*noiseClip(0.35, 4)),
                                compactTwin(*sineClip(110, 0.3, 0.6f, 44100, 1))};
  const float rates[] = {1.0f, 1.1f, -1.1f, 0.8f, 2.3f, -0.55f};
  VoiceTable& vt = rig.voices();
  std::vector<VoiceId> ids;
  for (int i = 0; i < 24; ++i) {
    VoiceId v = vt.create();
    vt.setClip(v, clips[size_t(i) % clips.size()]);
    vt.setLoop(v, i % 4 != 0);
    vt.setPitch(v, rates[i % 6]);
    vt.setVolume(v, 0.05f);
    vt.setPanStereo(v, float(i % 5) * 0.4f - 0.8f);
    vt.play(v);
    ids.push_back(v);
  }
  std::vector<float> all;
  for (int frame = 0; frame < 90; ++frame) {
    VoiceId v = ids[size_t(frame) % ids.size()];
    vt.setVolume(v, 0.02f + 0.001f * float(frame % 40));
    if (frame % 7 == 0) vt.play(ids[size_t(frame * 5) % ids.size()]);
    if (frame % 11 == 0) vt.setTimeSamples(ids[size_t(frame * 3) % ids.size()], frame * 97);
    if (frame % 5 == 0) {  // a turn of direction, faded in and out beside the kernels' runs
      VoiceId w = ids[size_t(frame * 7 + 3) % ids.size()];
      vt.setPitch(w, -vt.pitch(w));
    }
    std::vector<float> out = rig.step(735);
    all.insert(all.end(), out.begin(), out.end());
  }
  return all;
}

TEST_P(Kernel, AWholeMixMatchesThePlainLoop) {
  const std::vector<float> plain = with(VoiceKernel::Scalar, busyMix);
  const std::vector<float> vec = with(GetParam(), busyMix);
  ASSERT_EQ(vec.size(), plain.size());
  double worst = 0.0;
  for (size_t i = 0; i < plain.size(); ++i) worst = std::max(worst, double(std::fabs(vec[i] - plain[i])));
  EXPECT_LE(worst, 1e-6);
  EXPECT_GT(rms(plain), 0.01);
}

// A stereo clip whose two channels are the same: the master loop plays on the left, the copy
// (position copied in a later frame) on the right, so in phase means equal sides.
TEST_P(Kernel, ACopiedPositionStaysInPhaseToTheSample) {
  audio::selectVoiceKernel(GetParam());
  ClipPtr noise = noiseClip(2.0, 9, 44100, 2);
  for (int64_t i = 0; i < noise->frames(); ++i) noise->samples()[i * 2 + 1] = noise->samples()[i * 2];
  for (const ClipPtr& clip : {noise, compactTwin(*noise)}) {
    for (float rate : {1.0f, 1.2f, -1.0f, 0.8f}) {
      for (bool bySeconds : {false, true}) {
        AudioRig rig;
        VoiceTable& vt = rig.voices();
        VoiceId master = vt.create();
        VoiceId copy = vt.create();
        for (VoiceId v : {master, copy}) {
          vt.setClip(v, clip);
          vt.setLoop(v, true);
          vt.setPitch(v, rate);
        }
        vt.setPanStereo(master, -1.0f);
        vt.setPanStereo(copy, 1.0f);
        vt.play(master);
        rig.run(0.77);
        vt.play(copy);
        if (bySeconds)
          vt.setTime(copy, vt.time(master));
        else
          vt.setTimeSamples(copy, vt.timeSamples(master));
        std::vector<float> out = rig.device.render(1000);
        std::vector<float> rest = rig.run(4.0);
        out.insert(out.end(), rest.begin(), rest.end());
        const std::vector<float> left = channelOf(out, 0), right = channelOf(out, 1);
        size_t differing = 0;
        for (size_t i = 4096; i < left.size(); ++i) differing += left[i] != right[i];
        EXPECT_EQ(differing, 0u) << "rate " << rate << (bySeconds ? " by seconds" : " by frames")
                                 << (clip->compact() ? ", 16-bit clip" : "");
        EXPECT_GT(rms(right, 2048), 0.2);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, Kernel,
                         ::testing::Values(VoiceKernel::Scalar, VoiceKernel::Sse2, VoiceKernel::Avx2,
                                           VoiceKernel::Avx512),
                         kernelName);

}  // namespace
}  // namespace qv::test
