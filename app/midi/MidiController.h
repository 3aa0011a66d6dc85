// Plays the main screen from MIDI: once a frame it takes what the MIDI thread queued (through
// the MidiPorts service; without it the controller does nothing), in arrival order, and turns
// each message into what its binding in the map says: a note on presses a control and its note
// off releases it, as a touch would (so quantize, the hold group and every pad rule apply
// unchanged); a control change moves tempo, transpose, the XY pad or a group volume. Then it
// sends the pads' lights, only what changed, and all of them on a new output or preset.
//
// Learn mode: with learn on, a touch on a control on the screen arms it, and the next note or
// control change from a device is bound to it and stored in the map file. The XY pad binds its
// two axes from two controls in turn. The map is read from "midi-map.json" in the data folder
// when the component is created.
//
// A component on the object "Midi" of the main scene. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/midi/MidiMap.h"
#include "app/midi/MidiMapFile.h"
#include "app/midi/PadLights.h"
#include "platform/engine/Component.h"
#include "platform/midi/MidiMessage.h"

namespace qv::midi {
class MidiPorts;
}
namespace qv {
class Object;
}

namespace qv::app::midimap {

class MidiController : public qv::Component {
 public:
  enum class LearnStep { Off, Touch, Move };
  static constexpr double kRefreshAgainSeconds = 0.5;
  // The stored setting of the piano's channel, 1..16 as devices number them (2 by default).
  // Notes on that channel play the piano only: no pad binding, not even an any-channel one,
  // takes them, and learn mode does not bind them.
  static constexpr const char* kPianoChannelKey = "PianoChannel";
  static constexpr int kDefaultPianoChannel = 2;
  int pianoChannel() const;
  void setPianoChannel(int channel);  // clamped to 1..16 and stored

  void onCreate() override;
  void onFrame() override;

  // The service, or nullptr when MIDI did not open (or was not asked for).
  qv::midi::MidiPorts* ports() const;
  const MidiMap& map() const { return map_; }
  // Where the map is stored ("" when there is no data folder: it lives for this run only).
  const std::filesystem::path& mapFile() const { return file_ ? file_->file() : noFile_; }

  void setLearning(bool on);
  bool learning() const { return learn_ != LearnStep::Off; }
  LearnStep learnStep() const { return learn_; }
  // The armed target while learning ("" before a touch), and the last binding made.
  const std::string& armed() const { return armed_; }
  const std::string& lastLearned() const { return lastLearned_; }

  // Applies one message as if it had come from a device (the frame's messages go through it).
  void handle(const qv::midi::MidiMessage& m);
  // Messages handled since the start, for the status line and the tests.
  uint64_t handled() const { return handled_; }
  // Light messages sent since the start.
  uint64_t lightsSent() const { return lightsSent_; }

 private:
  void watchTouches();
  void learnFrom(const qv::midi::MidiMessage& m);
  void sendLights(bool full);

  MidiMap map_;
  std::unique_ptr<MidiMapFile> file_;
  std::filesystem::path noFile_;
  PadLights lights_;
  std::vector<qv::midi::MidiMessage> inbox_, outbox_;
  std::vector<LightNote> lightNotes_;
  // Control changes bound to press targets press once on the way up and release once on
  // the way down: the state of each controller by channel.
  std::vector<bool> controlDown_ = std::vector<bool>(16 * 128, false);
  LearnStep learn_ = LearnStep::Off;
  std::string armed_, lastLearned_;
  qv::Object* lastTouched_ = nullptr;
  int lastXyControl_ = -1;
  uint64_t preset_ = ~uint64_t{0};
  int outputGeneration_ = -1;
  double refreshAgainAt_ = -1;
  uint64_t handled_ = 0;
  uint64_t lightsSent_ = 0;
};

}  // namespace qv::app::midimap
