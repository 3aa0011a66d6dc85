#include "platform/audio/OutputSwitch.h"

#include <algorithm>
#include <memory>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/JackOutputDevice.h"
#include "platform/audio/NullDevice.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/audio/SdlOutputDevice.h"
#include "platform/log/Log.h"

namespace qv {
namespace {

// Not offered, only ever current: a test's or a render's engine starts on it.
constexpr const char* kOffline = "offline";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool knownBuffer(int frames) {
  return frames == 0 ||
         std::find(std::begin(OutputSwitch::kBufferSizes), std::end(OutputSwitch::kBufferSizes), frames) !=
             std::end(OutputSwitch::kBufferSizes);
}

std::string idOf(AudioDeviceKind kind) {
  switch (kind) {
    case AudioDeviceKind::Jack:
      return OutputSwitch::kJack;
    case AudioDeviceKind::Null:
      return OutputSwitch::kNone;
    case AudioDeviceKind::Offline:
      return kOffline;
    default:
      return OutputSwitch::kDefault;
  }
}

// Why a device that was made did not start, in its own words where it keeps them.
std::string startError(AudioDevice* device) {
  if (!device) return "no device";
  if (device->kind() == AudioDeviceKind::Sdl) return static_cast<SdlOutputDevice*>(device)->lastError();
  if (device->kind() == AudioDeviceKind::Jack) return static_cast<JackOutputDevice*>(device)->lastError();
  return std::string(audioDeviceKindName(device->kind())) + " device did not start";
}

}  // namespace

OutputSwitch::OutputSwitch(AudioEngine& engine, std::string jackClient, bool jackConnect, bool fixed)
    : engine_(engine), jackClient_(std::move(jackClient)), jackConnect_(jackConnect), fixed_(fixed) {
  current_.output = idOf(engine_.deviceKind());
}

std::vector<std::string> OutputSwitch::scan() {
  if (fixed_) {
    outputs_ = {current_.output};
    return outputs_;
  }
  outputs_ = {kDefault};
  for (const std::string& name : SdlOutputDevice::outputNames()) outputs_.push_back(kSdlPrefix + name);
  bool jack = current_.output == kJack;
  if (!jack) {
    // A client opened and closed at once: the only sure word that a server answers.
    std::string why;
    jack = JackOutputDevice::open(jackClient_ + "-probe", false, why) != nullptr;
  }
  if (jack) outputs_.push_back(kJack);
  outputs_.push_back(kNone);
  return outputs_;
}

int OutputSwitch::bufferFrames() const {
  auto* device = const_cast<AudioEngine&>(engine_).device();
  if (device && device->kind() == AudioDeviceKind::Jack)
    return static_cast<JackOutputDevice*>(device)->serverBufferFrames();
  return current_.bufferFrames > 0 ? current_.bufferFrames : engine_.settings().blockFrames;
}

std::string OutputSwitch::description() const {
  auto* device = const_cast<AudioEngine&>(engine_).device();
  return device ? device->description() : std::string("no audio device");
}

bool OutputSwitch::apply(const Choice& choice) {
  AudioDevice* running = engine_.device();
  if (choice == current_ && running && running->running()) {
    error_.clear();
    return true;
  }
  if (fixed_) {
    error_ = "the output \"" + choice.output + "\" is not for a render to a file, which keeps its own";
    log::warning("Audio: " + error_);
    return false;
  }
  std::string why;
  if (!open(choice, why)) {
    error_ = "the output \"" + choice.output + "\" could not be opened: " + why;
    // The old device may already be gone: the one before comes back the way it was chosen,
    // and where even that fails the null device keeps the clock going.
    std::string again;
    AudioDevice* now = engine_.device();
    if (!(now && now->running()) && !open(current_, again)) {
      log::error("Audio: the previous output \"" + current_.output + "\" did not come back either (" + again +
                 "); the app runs without sound");
      engine_.useDevice(std::make_unique<NullDevice>(engine_, engine_.settings()));
      if (!engine_.start()) log::error("Audio: the null device did not start either; the clock stands still");
      current_ = Choice{kNone, 0};
    }
    log::error("Audio: " + error_ + "; staying on \"" + current_.output + "\"");
    return false;
  }
  current_ = choice;
  error_.clear();
  log::info("Audio: switched to " + description());
  return true;
}

// Makes and starts the device for `choice`. What can be checked before the old device stops is
// checked first (the form of the choice, a JACK server and its rate), so that a choice that
// cannot work leaves the old device playing untouched.
bool OutputSwitch::open(const Choice& choice, std::string& why) {
  if (!knownBuffer(choice.bufferFrames)) {
    why = "a buffer of " + std::to_string(choice.bufferFrames) + " frames is not offered";
    return false;
  }
  AudioSettings format = engine_.settings();
  std::unique_ptr<AudioDevice> device;
  if (choice.output == kJack) {
    auto jack = JackOutputDevice::open(jackClient_, jackConnect_, why);
    if (!jack) return false;
    // The engine's rate is fixed while it runs; JACK would play it at the server's speed.
    if (jack->serverRate() != format.sampleRate) {
      why = "the JACK server runs at " + std::to_string(jack->serverRate()) + " Hz and the app at " +
            std::to_string(format.sampleRate) + " Hz (start the app with --audio jack to play through it)";
      return false;
    }
    jack->attach(engine_, format);
    device = std::move(jack);
  } else if (choice.output == kNone || choice.output == kOffline) {
    if (choice.bufferFrames > 0) format.blockFrames = choice.bufferFrames;
    if (choice.output == kNone)
      device = std::make_unique<NullDevice>(engine_, format);
    else
      device = std::make_unique<OfflineDevice>(engine_, format);
  } else if (choice.output == kDefault || startsWith(choice.output, kSdlPrefix)) {
    auto sdl = std::make_unique<SdlOutputDevice>(engine_, format, true);
    if (choice.output != kDefault) sdl->setOutputName(choice.output.substr(std::string(kSdlPrefix).size()));
    sdl->setBufferFrames(choice.bufferFrames);
    device = std::move(sdl);
  } else {
    why = "no such output";
    return false;
  }
  engine_.useDevice(std::move(device));
  if (engine_.start()) return true;
  why = startError(engine_.device());
  return false;
}

}  // namespace qv
