// The offline device: no thread and no clock of its own. The caller pulls audio with render()
// on its own thread (tests, the headless render), which is then the audio thread for the call.
// Deterministic: the same commands give the same samples.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace qv {

class OfflineDevice final : public AudioDevice {
 public:
  OfflineDevice(AudioRenderer& renderer, const AudioSettings& settings)
      : renderer_(renderer), settings_(settings) {}

  [[nodiscard]] bool start() override { return true; }
  void stop() override {}
  AudioDeviceKind kind() const override { return AudioDeviceKind::Offline; }
  bool concurrent() const override { return false; }
  bool running() const override { return true; }
  std::string description() const override;

  // Renders frames of interleaved stereo into out (any count; blocks are split internally).
  void render(float* out, int frames);
  // The same into a new vector of frames * 2 samples.
  std::vector<float> render(int frames);
  uint64_t framesRendered() const { return framesRendered_; }

 private:
  AudioRenderer& renderer_;
  AudioSettings settings_;
  uint64_t framesRendered_ = 0;
};

}  // namespace qv
