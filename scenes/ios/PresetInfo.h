// The tempo and key line of the preset bar, on its label "PresetInfo": the tempo played in
// beats per minute (the preset's own tempo times the tempo rate, which the stepper and a Link
// session set) and the preset's key, with the offset in semitones that sounds when transpose
// or the tempo's varispeed moves the pitch ("124 BPM · A minor +1.9 st"). It follows the
// preset, the mixer and the language each frame and sets the text only when it changes.
// Main thread.
#pragma once

#include <string>

#include "platform/engine/Component.h"

class Mixer;
class PresetScr;
class Preset;

namespace qv::scenes {

class PresetInfo : public qv::Component {
 public:
  PresetScr* presets = nullptr;
  ::Mixer* mixer = nullptr;

  void onFrame() override;

  // The line for a preset of `bpm` (0: none known) in `key` ("A minor"; "" none) played at
  // `rate` with the pitch moved by `semitones`, in words of the current language ("bpm.unit",
  // "st.unit", "key.minor", "key.major").
  static std::string line(double bpm, const std::string& key, double rate, double semitones);
  // The semitones sounding for a tempo of `tempoPercent` and a transpose of `transposePercent`
  // (both 100 = unchanged): varispeed moves the pitch with the rate, transpose multiplies it.
  static double semitones(float tempoPercent, float transposePercent);

 private:
  const Preset* shown_ = nullptr;
  float tempo_ = -1, transpose_ = -1;
  std::string language_;
  std::string defaultFont_;
};

}  // namespace qv::scenes
