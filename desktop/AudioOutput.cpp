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

std::optional<OutputSwitch::Choice> storedOutput(const Settings& settings) {
  if (!settings.hasKey(OutputSwitch::kOutputKey) && !settings.hasKey(OutputSwitch::kBufferKey))
    return std::nullopt;
  OutputSwitch::Choice choice;
  choice.output = settings.getString(OutputSwitch::kOutputKey, OutputSwitch::kDefault);
  if (choice.output.empty()) choice.output = OutputSwitch::kDefault;
  choice.bufferFrames = settings.getInt(OutputSwitch::kBufferKey, 0);
  const auto& sizes = OutputSwitch::kBufferSizes;
  if (std::find(std::begin(sizes), std::end(sizes), choice.bufferFrames) == std::end(sizes)) choice.bufferFrames = 0;
  return choice;
}

AudioOutputs openStoredAudioOutput(const Options& options, bool offline, const Settings& settings) {
  AudioOutputs out;
  const auto stored = offline || options.audio != AudioChoice::Auto ? std::nullopt : storedOutput(settings);
  Options asked = options;
  if (stored) {
    // The backend opens as --audio would; a device by name or a buffer size follows below.
    asked.audio = stored->output == OutputSwitch::kJack   ? AudioChoice::Jack
                  : stored->output == OutputSwitch::kNone ? AudioChoice::Null
                                                          : AudioChoice::Sdl;
    const std::string buffer =
        stored->bufferFrames ? ", " + std::to_string(stored->bufferFrames) + "-frame buffer" : std::string();
    log::info("Audio: the stored output \"" + stored->output + "\"" + buffer);
  }
  out.engine = openAudioOutput(asked, offline);
  out.outputs = std::make_unique<OutputSwitch>(*out.engine, "Quorvel", options.jackConnect, offline);
  if (!stored) return out;
  // The backend may have fallen back (no JACK server, no sound card), or the choice names an
  // SDL device or a buffer: the switch then moves there, or says why not.
  if (out.outputs->current().output != stored->output || stored->bufferFrames != 0)
    (void)out.outputs->apply(*stored);
  return out;
}

}  // namespace qv::desktop
