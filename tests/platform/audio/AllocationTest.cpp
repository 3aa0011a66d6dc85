// The audio thread allocates and frees nothing after start. AllocationCounter sees every
// malloc, calloc, realloc, aligned allocation, free, new and delete made while the current
// thread is marked as the audio thread (devices mark it around each render). A busy mix runs
// for seconds at every block size the engine takes, with changes every frame: voices started,
// stopped, moved, re-clipped and re-routed, every effect unit swept, the pitch shifter switched
// in and out of bypass, the mixer's structure replaced, output listeners added and removed.
#include "platform/audio/AudioThread.h"
#include "platform/audio/NullDevice.h"
#include "platform/dsp/PitchShiftUnit.h"
#include "tests/platform/audio/AllocationCounter.h"
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

namespace qv::test {
namespace {

class Tap : public OutputListener {
 public:
  void onAudioOutput_rt(const float* interleaved, int frames, int channels) override {
    for (int i = 0; i < frames * channels; ++i) peak = std::max(peak, std::fabs(interleaved[i]));
  }
  float peak = 0.0f;
};

// Builds the busy scene and returns a function that makes one frame's worth of changes.
struct BusyScene {
  explicit BusyScene(AudioEngine& e) : engine(e) {
    audio::EngineMixer& m = engine.mixer();
    shift = m.addGroup("shift");
    a = m.addGroup("a", shift);
    b = m.addGroup("b", shift);
    m.addEffect(shift, EffectKind::PitchShift);
    m.addEffect(a, EffectKind::LowPass);
    m.addEffect(a, EffectKind::HighPass);
    m.addEffect(a, EffectKind::Echo);
    m.addEffect(b, EffectKind::Reverb);
    m.addEffect(b, EffectKind::Chorus);
    EXPECT_TRUE(m.exposeParameter("Pitch", shift, 0, "pitch"));
    EXPECT_TRUE(m.exposeParameter("Cut", a, 0, "cutoff"));
    EXPECT_TRUE(m.exposeParameter("Delay", a, 2, "delay"));
    EXPECT_TRUE(m.exposeParameter("Rev", b, 0, "reverb"));
    EXPECT_TRUE(m.exposeParameter("Depth", b, 1, "depth"));
    for (int i = 0; i < 6; ++i) clips.push_back(noiseClip(0.5 + 0.25 * i, uint32_t(i + 1), 44100, 1 + i % 2));
    // 16-bit clips too, stereo and mono, as the sound library decodes.
    for (int i = 0; i < 2; ++i) clips.push_back(compactTwin(*noiseClip(0.6 + 0.3 * i, uint32_t(i + 7), 44100, 2 - i)));
    const float rates[] = {1.1f, -1.1f, 0.8f, 1.0f};
    for (int i = 0; i < 64; ++i) {
      VoiceId v = engine.voices().create();
      engine.voices().setClip(v, clips[size_t(i) % clips.size()]);
      engine.voices().setLoop(v, i % 5 != 0);
      engine.voices().setPitch(v, rates[i % 4]);
      engine.voices().setVolume(v, 0.05f);
      engine.voices().setOutputGroup(v, i % 3 == 0 ? 0 : (i % 3 == 1 ? a : b));
      engine.voices().play(v);
      voices.push_back(v);
    }
    EXPECT_TRUE(engine.addOutputListener(&tap));
  }

  void changes(int frame) {
    VoiceTable& vt = engine.voices();
    audio::EngineMixer& m = engine.mixer();
    m.setParameter("Cut", 300.0f + float(frame % 100) * 90.0f);
    m.setParameter("Delay", float(frame % 50) * 8.0f);
    m.setParameter("Rev", -2000.0f + float(frame % 40) * 100.0f);
    m.setParameter("Depth", float(frame % 10) / 10.0f);
    m.setParameter("Pitch", frame % 60 < 30 ? 1.25f : 1.0f);  // in and out of bypass
    for (int k = 0; k < 8; ++k) {
      VoiceId v = voices[size_t((frame * 8 + k) % 64)];
      switch ((frame + k) % 6) {
        case 0:
          vt.stop(v);
          break;
        case 1:
          vt.play(v);
          break;
        case 2:
          vt.setTime(v, vt.time(voices[0]));
          break;
        case 3:
          vt.setClip(v, clips[size_t(frame + k) % clips.size()]);
          vt.play(v);
          break;
        case 4:
          vt.setOutputGroup(v, (frame + k) % 2 ? a : b);
          break;
        case 5:
          vt.setPitch(v, -vt.pitch(v));
          vt.pause(v);
          vt.unPause(v);
          break;
      }
      vt.setVolume(v, float(k) / 80.0f);
      vt.setPanStereo(v, float(k % 3) - 1.0f);
    }
    if (frame == 100) m.addEffect(m.addGroup("late", a), EffectKind::Echo);  // a new graph
    engine.releaseUnreferencedAssets();
  }

  AudioEngine& engine;
  audio::EngineMixer::GroupId shift, a, b;
  std::vector<ClipPtr> clips;
  std::vector<VoiceId> voices;
  Tap tap;
};

TEST(AudioThreadAllocations, CountingSeesEveryKindOfAllocationOnAMarkedThreadOnly) {
  // Each call goes through a volatile pointer so the compiler cannot drop the pair.
  void* volatile sink = nullptr;
  struct Case {
    const char* what;
    void (*run)(void* volatile&);
  };
  const Case cases[] = {
      {"malloc",
       [](void* volatile& p) {
         p = std::malloc(64);
         std::free(p);
       }},
      {"calloc",
       [](void* volatile& p) {
         p = std::calloc(8, 8);
         std::free(p);
       }},
      {"realloc",
       [](void* volatile& p) {
         p = std::realloc(nullptr, 64);
         std::free(p);
       }},
      {"aligned_alloc",
       [](void* volatile& p) {
         p = std::aligned_alloc(64, 128);
         std::free(p);
       }},
      {"new",
       [](void* volatile& p) {
         p = new std::vector<int>(100);
         delete static_cast<std::vector<int>*>(p);
       }},
  };
  for (const Case& c : cases) {
    const long allocations = AllocationCounter::allocations();
    const long frees = AllocationCounter::frees();
    c.run(sink);  // not marked: not counted
    EXPECT_EQ(AllocationCounter::total(), allocations + frees) << c.what;
    {
      audio::AudioThread::Scope scope;
      c.run(sink);
    }
    EXPECT_GE(AllocationCounter::allocations() - allocations, 1) << c.what;
    EXPECT_GE(AllocationCounter::frees() - frees, 1) << c.what;
  }
}

class AtBlockSize : public ::testing::TestWithParam<int> {};

TEST_P(AtBlockSize, NoneInABusyMixOnTheOfflineDevice) {
  AudioRig rig(GetParam());
  BusyScene scene(rig.engine);
  rig.step(44100);  // a second to settle (nothing should allocate even here)
  const long before = AllocationCounter::total();
  Tap late;
  for (int frame = 0; frame < 150; ++frame) {  // 2.5 s of 60 Hz frames
    scene.changes(frame);
    if (frame % 40 == 10) {
      EXPECT_TRUE(rig.engine.addOutputListener(&late));
    }
    if (frame % 40 == 30) rig.engine.removeOutputListener(&late);
    rig.step(735);
  }
  EXPECT_EQ(AllocationCounter::total() - before, 0)
      << AllocationCounter::allocations() << " allocations, " << AllocationCounter::frees() << " frees";
  EXPECT_GT(scene.tap.peak, 0.01f);
  EXPECT_GT(late.peak, 0.01f);
  rig.engine.removeOutputListener(&scene.tap);
}

INSTANTIATE_TEST_SUITE_P(Blocks, AtBlockSize, ::testing::Values(16, 24, 64, 256, 1024, 4096),
                         [](const auto& info) { return std::to_string(info.param) + "frames"; });

TEST(AudioThreadAllocations, NoneWithEveryVoiceSlotPlayingAndChanging) {
  AudioRig rig(256);
  ClipPtr mono = noiseClip(0.3, 5, 44100, 1);
  ClipPtr stereo = noiseClip(0.4, 6, 44100, 2);
  VoiceTable& vt = rig.voices();
  std::vector<VoiceId> ids;
  for (int i = 0; i < audio::kMaxVoices; ++i) {
    ids.push_back(vt.create());
    vt.setClip(ids.back(), i % 2 ? mono : stereo);
    vt.setLoop(ids.back(), i % 3 != 0);
    vt.setPitch(ids.back(), i % 4 ? 1.1f : -0.8f);
    vt.setVolume(ids.back(), 1.0f / 4096.0f);
    vt.play(ids.back());
    if (i % 1000 == 999) rig.step(256);  // a frame's commands fit the ring
  }
  ASSERT_EQ(std::count(ids.begin(), ids.end(), kNoVoice), 0);
  rig.step(4410);
  const long before = AllocationCounter::total();
  for (int frame = 0; frame < 30; ++frame) {
    for (int k = 0; k < 200; ++k) {
      const VoiceId v = ids[size_t(frame * 200 + k) % ids.size()];
      if (k % 2) vt.play(v); else vt.setClip(v, k % 4 ? mono : stereo);
      vt.play(v);
    }
    rig.step(735);
  }
  EXPECT_EQ(AllocationCounter::total() - before, 0);
  EXPECT_TRUE(vt.isPlaying(ids.back()));
}

TEST(AudioThreadAllocations, NoneOnTheNullDevicesRealTimeThread) {
  AudioEngine engine(AudioEngine::Options{AudioSettings{}, AudioDeviceKind::Null});
  BusyScene scene(engine);
  engine.endFrame();
  const long before = AllocationCounter::total();
  ASSERT_TRUE(engine.start());
  for (int frame = 0; frame < 90; ++frame) {  // 1.5 s at 60 Hz in real time
    engine.beginFrame();
    scene.changes(frame);
    engine.endFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  engine.removeOutputListener(&scene.tap);
  engine.stop();
  EXPECT_EQ(AllocationCounter::total() - before, 0);
  EXPECT_GT(engine.outputHistory().framesWritten(), 44100u);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The pitch shifter's buffers must be ready for any block size: SoundTouch fills and empties
// its FIFOs in steps of its own, whatever the block size; and it must shift at every size.
TEST(AudioThreadAllocations, NoneInThePitchShifterAtAnyBlockSizeAndItSounds) {
  for (int block : {16, 24, 64, 256, 1024, 4096}) {
    PitchShiftUnit unit(44100, block);
    std::vector<float> buf(size_t(block) * 2);
    const long before = AllocationCounter::total();
    float peak = 0.0f;
    int64_t n = 0;
    const float ratios[] = {1.5f, 0.5f, 2.0f, 0.75f, 1.0f, 1.26f};
    // Zero crossings of the last 0.4 s of a second at 1.26 (the shifter takes about 0.4 s to
    // come in from the bypass): the 300 Hz tone comes out at 378 Hz.
    int crossings = 0;
    int64_t counted = 0;
    float previous = 0.0f;
    for (float ratio : ratios) {
      unit.setParameter_rt(PitchShiftUnit::kPitch, ratio);
      const int length = ratio == 1.26f ? 44100 : 22050;  // half a second each, the last a second
      for (int done = 0; done < length; done += block) {
        for (int i = 0; i < block; ++i, ++n)
          buf[size_t(i) * 2] = buf[size_t(i) * 2 + 1] =
              0.5f * float(std::sin(2 * std::numbers::pi * 300.0 * double(n) / 44100.0));
        {
          audio::AudioThread::Scope scope;
          unit.process_rt(buf.data(), block);
        }
        for (float x : buf) peak = std::max(peak, std::fabs(x));
        if (ratio == 1.26f && done >= 26460) {
          for (int i = 0; i < block; ++i, ++counted) {
            const float x = buf[size_t(i) * 2];
            crossings += (x >= 0.0f) != (previous >= 0.0f);
            previous = x;
          }
        }
      }
    }
    EXPECT_NEAR(double(crossings) / 2.0 / (double(counted) / 44100.0), 378.0, 4.0)
        << block << "-frame blocks";
    EXPECT_EQ(AllocationCounter::total() - before, 0) << block << "-frame blocks";
    EXPECT_GT(peak, 0.3f) << block;
  }
}

}  // namespace
}  // namespace qv::test
