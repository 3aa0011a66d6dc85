// Moves the engine to another output while it plays: SDL's default output or one of SDL's
// devices by name, a JACK client, or the null device, each with a buffer size. The engine keeps
// its voices, clock and output tap across the move, so the loops go on in phase from where the
// old output left off and a recording that taps the output stays whole; the old device fades
// out and the new one fades in (AudioEngine::stop/start). An output that cannot be opened
// leaves the one before playing (or brings it back) and says why in lastError() and the log.
//
// Outputs are named by ids, the form they are stored in: "default", "jack", "none" and
// "sdl:" followed by the SDL device's name; "offline" is never offered but is the current
// output of an engine made on the offline device (a render, a test), and can be chosen back.
//
// Main thread only. Per-runtime service: the settings area finds it with
// runtime().service<qv::OutputSwitch>().
#pragma once

#include <string>
#include <vector>

namespace qv {

class AudioEngine;

class OutputSwitch {
 public:
  static constexpr const char* kDefault = "default";
  static constexpr const char* kJack = "jack";
  static constexpr const char* kNone = "none";
  static constexpr const char* kSdlPrefix = "sdl:";
  // The settings keys a choice is stored under: the output's id and the buffer's frames.
  static constexpr const char* kOutputKey = "audio_output";
  static constexpr const char* kBufferKey = "audio_buffer";
  // The buffer sizes offered, in frames; 0 stands for the engine's own block.
  static constexpr int kBufferSizes[] = {64, 128, 256, 512, 1024};

  struct Choice {
    std::string output = kDefault;
    int bufferFrames = 0;
    bool operator==(const Choice&) const = default;
  };

  // `jackClient` is the name the JACK client asks for; `jackConnect` whether its ports are
  // connected to the system's playback ports. The engine's device as it runs now is taken as
  // the current choice. A `fixed` switch keeps it: a render to a file pulls blocks from the
  // offline device it started with, which must not go away under it.
  OutputSwitch(AudioEngine& engine, std::string jackClient, bool jackConnect, bool fixed = false);

  // The outputs to offer, ids as above: the default, SDL's devices, and JACK when a server is
  // reachable (or when JACK plays now), then "none". Looks again at what is there.
  std::vector<std::string> scan();
  const std::vector<std::string>& outputs() const { return outputs_; }

  // Moves to `choice`. True when it plays; false with lastError() set when it could not be
  // opened, the previous output then playing again. A choice equal to the current one is true
  // at once.
  bool apply(const Choice& choice);
  const Choice& current() const { return current_; }
  // Why the last apply failed ("" after one that worked).
  const std::string& lastError() const { return error_; }
  // The frames the output takes in one go: the JACK server's buffer size under JACK (it holds
  // whatever was chosen), else the buffer chosen, else the engine's block.
  int bufferFrames() const;
  // The running device's line (backend, driver, format).
  std::string description() const;

 private:
  AudioEngine& engine_;
  std::string jackClient_;
  bool jackConnect_;
  bool fixed_;
  Choice current_;
  std::vector<std::string> outputs_;
  std::string error_;

  bool open(const Choice& choice, std::string& why);
};

}  // namespace qv
