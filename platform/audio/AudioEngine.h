// The audio engine: owns the device, the voices, the mixer, the clip registry, the command
// ring, the snapshot, the output tap and history, the spectrum and the microphone.
//
// Threads: everything here is for the main thread except render_rt, which the device calls on
// the audio thread. Once per frame the frame loop calls beginFrame() (pin the newest snapshot,
// free what the audio thread let go of) and endFrame() (send this frame's changes as one
// batch). Changes made in between are applied together at one block boundary.
//
// Per-runtime service: components find it with runtime().service<qv::AudioEngine>().
#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/ClipRegistry.h"
#include "platform/audio/CommandQueue.h"
#include "platform/audio/CommandRing.h"
#include "platform/audio/EngineMixer.h"
#include "platform/audio/MixRenderer.h"
#include "platform/audio/OutputHistory.h"
#include "platform/audio/OutputClockListener.h"
#include "platform/audio/OutputListener.h"
#include "platform/audio/RetireList.h"
#include "platform/audio/FrequencyAnalyzer.h"
#include "platform/audio/VoiceTable.h"

#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace qv {

class Microphone;
class OfflineDevice;

class AudioEngine final : public AudioRenderer {
 public:
  struct Options {
    AudioSettings settings;
    AudioDeviceKind device = AudioDeviceKind::Offline;
    // The safety limiter at the end of the master; only measurements of the summed mix turn
    // it off.
    bool limiter = true;
  };

  // Bad settings (rate outside 8000..192000, block outside 16..4096) are logged and replaced
  // by the defaults. The offline device exists at once; others open in start().
  AudioEngine();
  explicit AudioEngine(Options options);
  ~AudioEngine() override;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Opens the device. Auto tries SDL with a real driver and falls back to the null device
  // with one log line; Sdl accepts any SDL driver and also falls back to null if none opens.
  // A device that was stopped with its output faded out fades the next one in (5 ms).
  [[nodiscard]] bool start();
  // Stops the device. A running device with a thread of its own first plays a 5 ms fade to
  // silence (the main thread waits for it, at most 250 ms), so a change of device is
  // click-free; the output tap and the clock see the mix unfaded.
  void stop();
  // Replaces the device with one made outside (a JACK client, opened first because the
  // engine renders at the server's rate); start() then starts it. Stops the old one first.
  void useDevice(std::unique_ptr<AudioDevice> device);

  const AudioSettings& settings() const { return settings_; }
  AudioDeviceKind deviceKind() const;
  // Whether a sound card was asked for and none could be opened: the engine runs on the null
  // device and nothing is heard.
  bool withoutSound() const {
    return (requested_ == AudioDeviceKind::Auto || requested_ == AudioDeviceKind::Sdl) &&
           deviceKind() == AudioDeviceKind::Null;
  }
  AudioDevice* device() { return device_.get(); }
  OfflineDevice* offline();

  void beginFrame();
  void endFrame();

  VoiceTable& voices() { return voices_; }
  audio::EngineMixer& mixer() { return mixer_; }
  ClipRegistry& clips() { return clips_; }
  // Drops the registry's hold on clips that nothing else refers to; returns how many. A clip
  // that a voice has just let go of is freed once the audio thread is past it.
  size_t releaseUnreferencedAssets() {
    return clips_.releaseUnreferenced([this](const Clip* c) { return retire_.holds(c); });
  }

  // The output tap. A listener gets every block from the next one on. Removing waits (briefly,
  // on this thread) for a block in progress, so the listener may be destroyed right after.
  [[nodiscard]] bool addOutputListener(OutputListener* listener);
  void removeOutputListener(OutputListener* listener);

  // Spectrum of the final mix (see FrequencyAnalyzer for the scale).
  [[nodiscard]] bool spectrum(std::span<float> out, int channel) { return spectrum_.compute(out, channel); }
  const audio::OutputHistory& outputHistory() const { return history_; }

  Microphone& microphone();

  // Frames by which the output trails the voices and the clock: the safety limiter's
  // look-ahead (2 ms). A voice position or clock value p is heard at output frame p + this.
  int outputLatencyFrames() const { return renderer_.latencyFrames(); }

  // Voice changes made from here until this is set back to 0 apply on output-clock frame
  // `frame` (same scale as clock()) instead of at the next block boundary; the audio thread
  // splits its block there. A frame already rendered applies at once. Positions written under
  // it are advanced to that frame, so a loop joined in phase stays in phase. Changes to one
  // voice take effect in the order made: one made without a frame while the voice has stamped
  // changes waiting applies with the last of them. What such a change lets go of (a clip, a
  // freed voice's slot) is kept until it has taken effect.
  void setStartFrame(uint64_t frame) { queue_.setStartFrame(frame); }
  uint64_t startFrame() const { return queue_.startFrame(); }

  // Frames rendered as of the pinned snapshot (the engine's clock for this frame).
  uint64_t clock() const { return pinned_->clock; }
  // Pending main-thread frees (tests check that they drain).
  size_t retiredCount() const { return retire_.size(); }

  // The clock told of every hand-over to the device (nullptr: none). Setting or clearing it
  // waits, like removeOutputListener, for a block in progress, so the old one may go away.
  void setOutputClockListener(OutputClockListener* listener);

  void render_rt(float* out, int frames) override;
  void noteLateness_rt(int64_t micros) override { lateMicros_ = micros; }

 private:
  AudioSettings settings_;
  AudioDeviceKind requested_;
  audio::CommandRing ring_;
  audio::CommandQueue queue_;
  audio::RetireList retire_;
  audio::OutputHistory history_;
  audio::FrequencyAnalyzer spectrum_;
  ClipRegistry clips_;
  audio::EngineMixer mixer_;
  VoiceTable voices_;
  audio::MixRenderer renderer_;
  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<Microphone> microphone_;
  const audio::AudioSnapshot* pinned_;
  std::vector<int> freedSlots_;
  std::vector<float> blockBuffer_;
  int leftoverFrames_ = 0;
  int64_t lateMicros_ = 0;  // audio thread: the device's word for the coming render_rt
  int ringFullFrames_ = 0;
  std::atomic<OutputClockListener*> clockListener_{nullptr};
  std::atomic<uint64_t> clockEdges_{0};  // odd while the audio thread is in the clock's call
  // The gain towards the device: 1 or 0, ramped on the audio thread (fadeGain_ is its own).
  std::atomic<int> fadeTarget_{1};
  std::atomic<bool> faded_{false};
  float fadeGain_ = 1.f;
  void fadeOut();
  void applyFade_rt(float* out, int frames);
  void waitForBlockInProgress();
  void pollDevice();
};

}  // namespace qv
