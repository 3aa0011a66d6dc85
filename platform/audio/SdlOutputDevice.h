// Audio output through SDL2. SDL calls back on its own audio thread; the callback renders into
// SDL's buffer. With requireRealDriver, SDL's "dummy" and "disk" drivers count as no device
// (they are what opens on a machine without a sound card), so the engine can fall back to its
// own null device. start/stop: main thread.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <string>

namespace qv {

class SdlOutputDevice final : public AudioDevice {
 public:
  SdlOutputDevice(AudioRenderer& renderer, const AudioSettings& settings, bool requireRealDriver);
  ~SdlOutputDevice() override;

  // False (with the reason in lastError()) when SDL's audio does not start or no device opens.
  [[nodiscard]] bool start() override;
  void stop() override;
  AudioDeviceKind kind() const override { return AudioDeviceKind::Sdl; }
  bool concurrent() const override { return true; }
  bool running() const override { return device_ != 0; }
  std::string description() const override;
  const std::string& lastError() const { return error_; }

 private:
  static void callback(void* self, uint8_t* stream, int bytes);

  AudioRenderer& renderer_;
  AudioSettings settings_;
  bool requireRealDriver_;
  bool sdlStarted_ = false;
  uint32_t device_ = 0;
  std::string driver_;
  std::string error_;
};

}  // namespace qv
