/*
 * Opens a stereo float output through SDL and lets SDL's audio thread pull each block from the
 * renderer. start() brings up the audio subsystem, checks the driver, opens the device and
 * unpauses it; callback() then runs until stop() closes the device. Failures after the subsystem
 * is up go through stop(), so start() can be tried again.
 */
#include "platform/audio/SdlOutputDevice.h"

#include "platform/audio/AudioThread.h"

#include <SDL.h>

#include <cstring>

namespace qv {

SdlOutputDevice::SdlOutputDevice(AudioRenderer& renderer, const AudioSettings& settings,
                                 bool requireRealDriver)
    : renderer_(renderer), settings_(settings), requireRealDriver_(requireRealDriver) {}

SdlOutputDevice::~SdlOutputDevice() { stop(); }

bool SdlOutputDevice::start() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("SDL audio did not start: ") + SDL_GetError();
    return false;
  }
  // Set before the checks below, so that stop() on their failure paths gives this init back.
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "";
  if (requireRealDriver_ && (driver_ == "dummy" || driver_ == "disk" || driver_.empty())) {
    error_ = "SDL audio driver \"" + driver_ + "\" is not a sound card";
    stop();
    return false;
  }
  SDL_AudioSpec want;
  std::memset(&want, 0, sizeof want);
  want.freq = settings_.sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = Uint16(bufferFrames_ > 0 ? bufferFrames_ : settings_.blockFrames);
  want.callback = &SdlOutputDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have;
  // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
  // sees our rate, our block size and stereo float.
  device_ = SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 0, &want, &have, 0);
  if (device_ == 0) {
    // SDL's message is read before stop(), whose own SDL calls may replace it.
    error_ = (name_.empty() ? std::string("SDL could not open an audio output: ")
                            : "SDL could not open the audio output \"" + name_ + "\": ") +
             SDL_GetError();
    stop();
    return false;
  }
  callbackFrames_ = have.samples > 0 ? int(have.samples) : int(want.samples);
  // SDL opens a device paused, so callbackFrames_ is already set when the first callback runs.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlOutputDevice::stop() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    device_ = 0;
  }
  // Tracked apart from device_, since a failed start can have the subsystem up with no device
  // open.
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlStarted_ = false;
  }
}

std::string SdlOutputDevice::description() const {
  return "SDL audio output (driver " + driver_ + (name_.empty() ? "" : ", device \"" + name_ + "\"") + "), " +
         std::to_string(settings_.sampleRate) + " Hz, " +
         std::to_string(bufferFrames_ > 0 ? bufferFrames_ : settings_.blockFrames) + "-frame blocks";
}

std::vector<std::string> SdlOutputDevice::outputNames() {
  std::vector<std::string> names;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
  // SDL counts inits per subsystem, so this undoes only the one above and a device already playing
  // keeps running.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return names;
}

void SdlOutputDevice::callback(void* self, uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlOutputDevice*>(self);
  audio::AudioThread::Scope scope;
  // A stereo float frame takes 8 bytes: 4096 bytes are 512 frames.
  device->renderer_.render_rt(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

}  // namespace qv
