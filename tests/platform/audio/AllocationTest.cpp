// The audio thread allocates nothing after start. This binary replaces the global operator
// new and counts every allocation made while the current thread is marked as the audio thread
// (devices mark it around each render). A busy scene runs for seconds with changes every
// frame: voices started, stopped, moved, re-clipped and re-routed, every effect unit swept,
// the pitch shifter switched in and out of bypass, the mixer's structure replaced.
#include "platform/audio/AudioThread.h"
#include "platform/audio/NullDevice.h"
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<long> audioThreadAllocations{0};

void* counted(std::size_t size) {
  if (qv::audio::AudioThread::isCurrent()) audioThreadAllocations.fetch_add(1);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* countedAligned(std::size_t size, std::align_val_t align) {
  if (qv::audio::AudioThread::isCurrent()) audioThreadAllocations.fetch_add(1);
  const std::size_t a = std::size_t(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a) { return countedAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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
    Mixer& m = engine.mixer();
    shift = m.addGroup("shift");
    a = m.addGroup("a", shift);
    b = m.addGroup("b", shift);
    m.addEffect(shift, EffectKind::PitchShift);
    m.addEffect(a, EffectKind::LowPass);
    m.addEffect(a, EffectKind::HighPass);
    m.addEffect(a, EffectKind::Echo);
    m.addEffect(b, EffectKind::Reverb);
    m.addEffect(b, EffectKind::Chorus);
    m.exposeParameter("Pitch", shift, 0, "pitch");
    m.exposeParameter("Cut", a, 0, "cutoff");
    m.exposeParameter("Delay", a, 2, "delay");
    m.exposeParameter("Rev", b, 0, "reverb");
    m.exposeParameter("Depth", b, 1, "depth");
    for (int i = 0; i < 6; ++i) clips.push_back(noiseClip(0.5 + 0.25 * i, uint32_t(i + 1), 44100, 1 + i % 2));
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
    engine.addOutputListener(&tap);
  }

  void changes(int frame) {
    VoiceTable& vt = engine.voices();
    Mixer& m = engine.mixer();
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
  Mixer::GroupId shift, a, b;
  std::vector<ClipPtr> clips;
  std::vector<VoiceId> voices;
  Tap tap;
};

TEST(AudioThreadAllocations, CountingSeesAnAllocationOnAMarkedThread) {
  const long before = audioThreadAllocations.load();
  {
    audio::AudioThread::Scope scope;
    auto* p = new std::vector<int>(100);
    delete p;
  }
  EXPECT_GE(audioThreadAllocations.load() - before, 2);
}

TEST(AudioThreadAllocations, NoneInABusySceneOnTheOfflineDevice) {
  AudioRig rig;
  BusyScene scene(rig.engine);
  rig.step(44100);  // the first second may warm up (nothing should allocate even here)
  const long before = audioThreadAllocations.load();
  for (int frame = 0; frame < 300; ++frame) {  // five seconds of 60 Hz frames
    scene.changes(frame);
    rig.step(735);
  }
  EXPECT_EQ(audioThreadAllocations.load() - before, 0);
  EXPECT_GT(scene.tap.peak, 0.01f);
  rig.engine.removeOutputListener(&scene.tap);
}

TEST(AudioThreadAllocations, NoneOnTheNullDevicesRealTimeThread) {
  AudioEngine engine(AudioEngine::Options{AudioSettings{}, AudioDeviceKind::Null});
  BusyScene scene(engine);
  engine.endFrame();
  const long before = audioThreadAllocations.load();
  ASSERT_TRUE(engine.start());
  for (int frame = 0; frame < 90; ++frame) {  // 1.5 s at 60 Hz in real time
    engine.beginFrame();
    scene.changes(frame);
    engine.endFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  engine.removeOutputListener(&scene.tap);
  engine.stop();
  EXPECT_EQ(audioThreadAllocations.load() - before, 0);
  EXPECT_GT(engine.outputHistory().framesWritten(), 44100u);
}

}  // namespace
}  // namespace qv::test
