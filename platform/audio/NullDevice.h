// The null device: a thread that renders a block whenever the steady clock says the block is
// due and throws the samples away (after the output tap has seen them). It keeps real-time
// pacing where no sound card opens; SDL's own dummy driver runs noticeably fast at small
// blocks, so it is not used for this.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <atomic>
#include <thread>

namespace qv {

class NullDevice final : public AudioDevice {
 public:
  NullDevice(AudioRenderer& renderer, const AudioSettings& settings)
      : renderer_(renderer), settings_(settings) {}
  ~NullDevice() override { stop(); }

  [[nodiscard]] bool start() override;
  void stop() override;
  AudioDeviceKind kind() const override { return AudioDeviceKind::Null; }
  bool concurrent() const override { return true; }
  bool running() const override { return running_.load(); }
  std::string description() const override;

  // Times the thread found itself more than half a second behind and skipped ahead.
  int lateResets() const { return lateResets_.load(); }

 private:
  void run();

  AudioRenderer& renderer_;
  AudioSettings settings_;
  std::atomic<bool> running_{false};
  std::atomic<int> lateResets_{0};
  std::thread thread_;
};

}  // namespace qv
