#include "desktop/AudioOutput.h"

#include <algorithm>
#include <string>

#include "platform/audio/JackOutputDevice.h"
#include "platform/log/Log.h"

namespace qv::desktop {

std::unique_ptr<AudioEngine> openAudioOutput(const Options& options, bool offline) {
  AudioEngine::Options audio;
  audio.settings.sampleRate = options.rate;
  audio.settings.blockFrames = options.block;
  if (offline) {
    audio.device = AudioDeviceKind::Offline;
    return std::make_unique<AudioEngine>(audio);
  }
  audio.device = options.audio == AudioChoice::Null  ? AudioDeviceKind::Null
                 : options.audio == AudioChoice::Sdl ? AudioDeviceKind::Sdl
                                                     : AudioDeviceKind::Auto;
  std::unique_ptr<JackOutputDevice> jack;
  if (options.audio == AudioChoice::Auto || options.audio == AudioChoice::Jack) {
    std::string why;
    jack = JackOutputDevice::open("Quorvel", options.jackConnect, why);
    // Without a server, the automatic choice goes on to SDL as it always did; only a run that
    // asked for JACK says why it has none.
    if (!jack && options.audio == AudioChoice::Jack) log::warning("Audio: --audio jack: " + why + "; trying SDL");
    else if (!jack && why != "no JACK server running") log::info("Audio: " + why + "; trying SDL");
  }
  if (!jack) {
    auto engine = std::make_unique<AudioEngine>(audio);
    if (!engine->start()) log::error("Audio: no output device could be started; the app runs without sound");
    return engine;
  }
  // JACK decides the format: its rate, and blocks of its buffer size (within the engine's
  // range), so a key press reaches the port within one server cycle of the block it lands in.
  if (audio.settings.sampleRate != jack->serverRate() && options.rateGiven)
    log::info("Audio: the JACK server runs at " + std::to_string(jack->serverRate()) + " Hz; --rate " +
              std::to_string(options.rate) + " is not used");
  audio.settings.sampleRate = jack->serverRate();
  audio.settings.blockFrames = std::clamp(jack->serverBufferFrames(), 16, 4096);
  audio.device = AudioDeviceKind::Jack;
  auto engine = std::make_unique<AudioEngine>(audio);
  jack->attach(*engine, engine->settings());
  JackOutputDevice* device = jack.get();
  engine->useDevice(std::move(jack));
  if (engine->start()) return engine;
  log::warning("Audio: " + device->lastError() + "; trying SDL");
  // The engine's rate is the server's; SDL converts to whatever the card wants.
  engine->useDevice(nullptr);
  if (!engine->start()) log::error("Audio: no output device could be started; the app runs without sound");
  return engine;
}

}  // namespace qv::desktop
