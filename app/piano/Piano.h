// The piano view (the object "Piano", the tools button "PianoButton"'s view): two octaves of
// keys that play the preset's keys sound, octave buttons (the lowest C from C1 to C6; MIDI
// note 60 is C4), the range shown ("C3–C5"), and the preset's key marked on the keys: its
// seven notes lit softly, the root stronger. A preset without keys shows a line saying so.
//
// Playing: a press on a key sounds at once and holds while the pointer stays down; sliding
// across keys plays each. While the view is open (its panel shown) the computer keyboard
// plays it in the tracker layout (kTrackerKeys: Z S X D C V G B H N J M the lower octave,
// Q 2 W 3 E R 5 T 6 Y 7 U the upper one), and those keys press nothing else until it closes.
// MIDI notes reach it through midiNote() whether or not it is open.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/piano/PianoSampler.h"
#include "app/piano/Scale.h"
#include "platform/engine/Component.h"
#include "platform/engine/Key.h"

namespace qv {
class AudioSource;
class Object;
}  // namespace qv
namespace qv::ui {
class Label;
}

namespace qv::app::piano {

class PianoKey;

class Piano : public qv::Component {
 public:
  static constexpr int kKeys = 24;
  static constexpr int kLowestC = 24;   // C1
  static constexpr int kHighestC = 84;  // C6: the keyboard then reaches B7
  static constexpr int kStartC = 48;    // C3
  static constexpr int kTouchVelocity = 100;
  static const std::array<qv::Key, kKeys> kTrackerKeys;

  enum class Mark { None, Scale, Root };

  // Filled by the scene.
  std::array<PianoKey*, kKeys> keys{};
  std::array<qv::AudioSource*, PianoSampler::kVoices> voices{};
  qv::ui::Label* range = nullptr;
  qv::Object* noKeysLine = nullptr;  // shown while the preset has no keys sound
  qv::Color markColour = qv::Color::white();

  void onStart() override;
  void onFrame() override;
  void onDisable() override;

  int lowest() const { return lowest_; }
  void setLowest(int c);  // clamped to kLowestC..kHighestC, whole octaves
  void octaveDown() { setLowest(lowest_ - 12); }
  void octaveUp() { setLowest(lowest_ + 12); }
  std::string rangeText() const;
  bool open() const;

  void pointerDown(PianoKey& key);
  void pointerMoved();
  void pointerUp();
  // A MIDI note on (velocity > 0) or off.
  void midiNote(int note, int velocity, bool on);

  Mark mark(int note) const;
  const PianoSampler& sampler() const { return sampler_; }
  bool hasSound() const { return sampler_.hasSamples(); }

 private:
  void followSound();
  void followOpen();
  void playComputerKeys();
  void showKeys();
  void refreshMarks();
  void releaseLocal();
  PianoKey* keyUnderPointer() const;

  PianoSampler sampler_;
  int lowest_ = kStartC;
  uint64_t soundId_ = ~uint64_t{0};
  std::optional<Scale> scale_;
  bool open_ = false;
  bool pointerDown_ = false;  // a touch that began on a key is down
  int pointerNote_ = -1;      // the note it plays; -1 while it rests off the keys
  std::array<int, kKeys> keyNotes_{};  // the note each computer key holds, or -1
};

}  // namespace qv::app::piano
