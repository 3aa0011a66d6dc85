// What each note and control change of a MIDI device does, and which velocities light a pad.
//
// A binding ties a note or a control change (on one channel, or any) to a target: the name of
// a control on the screen that the message presses ("Beat1", "Shot3", "bpm/plus"), or one of
// the continuous targets "tempo", "transpose", "xy-x", "xy-y" and "volume0".."volume6" (the
// group volumes, in row order). A note on presses and its note off releases; a control change
// bound to a press target presses at 64 and above and releases below.
//
// The default map is for an 8 x 8 grid sending notes 0..63, 0 at the bottom left, rows of 8
// (README's MIDI section has it as a table): the top seven rows are the pad groups from beat
// down to vox, their first six columns the pads; the bottom row is one-shots 1..8 and the last
// two columns of the top two rows one-shots 9..12. Control changes 48..54 are the group
// volumes, 55 tempo, 56 transpose, 57 and 58 the XY pad's two axes.
//
// The lights: a pad's state (lit: loaded and waiting; pending: its start or stop waits for the
// beat; playing) is sent as a note-on velocity from the palette of its colour (one colour per
// group, one for the one-shots); an empty pad gets velocity 0. Plain data, any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qv::midi {
struct MidiMessage;
}

namespace qv::app::midimap {

enum class Source { Note, Control };

struct Binding {
  Source source = Source::Note;
  int channel = -1;  // 0..15, or -1 for any channel
  int number = 0;    // the note or controller, 0..127
  std::string target;
  bool operator==(const Binding&) const = default;
};

// A pad light's state, in the order of the palette's columns.
enum class Light { Off = -1, Lit = 0, Pending = 1, Playing = 2 };

// The colours: the seven groups in row order, then the one-shots.
inline constexpr int kColours = 8;
inline constexpr std::array<const char*, kColours> kColourNames = {"beat", "bass", "lead", "pad",
                                                                   "fx",   "perc", "vox",  "shots"};
using Palette = std::array<std::array<int, 3>, kColours>;  // [colour][lit, pending, playing]

// The continuous targets.
inline constexpr const char* kTempo = "tempo";
inline constexpr const char* kTranspose = "transpose";
inline constexpr const char* kXyX = "xy-x";
inline constexpr const char* kXyY = "xy-y";
std::string volumeTarget(int group);
// The group of "volume3" (3), or -1 for any other name.
int volumeGroup(const std::string& target);
bool isContinuous(const std::string& target);

class MidiMap {
 public:
  std::vector<Binding> bindings;
  Palette palette = defaultPalette();

  static MidiMap defaults();
  static Palette defaultPalette();

  // The binding a message sets off (a note on or off for notes, a control change for
  // controls), or nullptr. A binding on one channel comes before one on any channel.
  const Binding* find(const qv::midi::MidiMessage& m) const;
  // Adds a binding; one with the same note or controller on the same channel is replaced.
  void bind(Binding b);
  // The velocity of a light (0 for Off).
  int velocity(int colour, Light light) const;

  nlohmann::json toJson() const;
  // Reads a map; nullopt with `error` saying what is wrong and where.
  [[nodiscard]] static std::optional<MidiMap> fromJson(const nlohmann::json& j, std::string& error);
};

}  // namespace qv::app::midimap
