// Audio output through SDL2. SDL calls back on its own audio thread; the callback renders into
// SDL's buffer. With requireRealDriver, SDL's "dummy" and "disk" drivers count as no device
// (they are what opens on a machine without a sound card), so the engine can fall back to its
// own null device. start/stop: main thread.
#pragma once

#include <vector>

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <string>

namespace qv {

class SdlOutputDevice final : public AudioDevice {
 public:
  SdlOutputDevice(AudioRenderer& renderer, const AudioSettings& settings, bool requireRealDriver);
  ~SdlOutputDevice() override;

  // The names of SDL's output devices on this machine, as SDL lists them (empty when SDL's audio
  // does not start). Opens and closes SDL's audio subsystem; not while a device of this class
  // is being started or stopped.
  static std::vector<std::string> outputNames();

  // Before start: the output device by its SDL name ("" opens the system default) and the
  // frames SDL asks for in one callback (0: the engine's block; SDL takes powers of two).
  void setOutputName(std::string name) { name_ = std::move(name); }
  void setBufferFrames(int frames) { bufferFrames_ = frames; }

  // False (with the reason in lastError()) when SDL's audio does not start or no device opens.
  [[nodiscard]] bool start() override;
  void stop() override;
  AudioDeviceKind kind() const override { return AudioDeviceKind::Sdl; }
  bool concurrent() const override { return true; }
  bool running() const override { return device_ != 0; }
  std::string description() const override;
  // The frames SDL asked for in one callback: the block handed over now is heard once the one
  // before it has played.
  int playbackLatencyFrames() const override { return device_ ? callbackFrames_ : 0; }
  const std::string& lastError() const { return error_; }

 private:
  static void callback(void* self, uint8_t* stream, int bytes);

  AudioRenderer& renderer_;
  AudioSettings settings_;
  bool requireRealDriver_;
  bool sdlStarted_ = false;
  uint32_t device_ = 0;
  std::string driver_;
  std::string name_;
  int bufferFrames_ = 0;
  int callbackFrames_ = 0;  // what SDL granted, once open
  std::string error_;
};

}  // namespace qv
