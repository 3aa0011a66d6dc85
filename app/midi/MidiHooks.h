// The MIDI controller's calls into the rest of the app (the pads, the effects, the presets),
// as a table of hooks that app/wiring fills (MidiWiring), so this subsystem never includes
// another. An empty hook does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/midi/MidiMap.h"

namespace qv {
class Object;
class Runtime;
}  // namespace qv

namespace qv::app::midimap {

struct PadState {
  int colour = -1;  // the palette's colour (group index, or the one-shots'); -1: not a pad
  Light light = Light::Off;
};

struct Hooks {
  // Presses (true) or releases the control a binding names, as a touch on it would; false
  // when there is no such control.
  bool (*press)(qv::Runtime& runtime, const std::string& target, bool pressed) = nullptr;
  // Moves a continuous target ("tempo", "volume3", ...) to `value`, 0..1 over its range.
  void (*setLevel)(qv::Runtime& runtime, const std::string& target, float value) = nullptr;
  // The light of the pad a binding names.
  PadState (*padState)(qv::Runtime& runtime, const std::string& target) = nullptr;
  // Tells the preset on show from any other (0 for none): when it changes every light is
  // sent again.
  uint64_t (*presetKey)(qv::Runtime& runtime) = nullptr;
  // What a touched object binds to in learn mode ("" when it cannot be bound).
  std::string (*learnTarget)(qv::Object& touched) = nullptr;
  // A note on (velocity 1..127) or off on the piano's channel: the piano plays it.
  void (*pianoNote)(qv::Runtime& runtime, int note, int velocity, bool on) = nullptr;
};

Hooks& hooks();

}  // namespace qv::app::midimap
