// The piano's voices: sixteen audio sources of the engine that play the preset's keys samples.
// A note plays the sample whose root is nearest at the rate that reaches it (2^(semitones/12),
// times the tempo's rate like every voice), at a volume from its velocity. A seventeenth note
// takes the oldest voice, releasing ones first; the engine fades the stolen sound out over
// 5 ms while the new one starts. A note off releases the note over kReleaseSeconds (a volume
// the engine ramps across each block), then stops the voice. Nothing here touches the audio
// thread: the voices are ordinary engine voices.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/Clip.h"

namespace qv {
class AudioSource;
}

namespace qv::app::piano {

class PianoSampler {
 public:
  static constexpr int kVoices = 16;
  static constexpr double kReleaseSeconds = 0.06;  // time constant of the release
  static constexpr float kSilent = 0.001f;         // -60 dB: the release ends here

  // The sources to play on (the scene makes them; any may be null in a run without audio).
  void attach(const std::array<qv::AudioSource*, kVoices>& sources);

  // New samples (a preset change): every sounding note stops.
  void setSamples(std::vector<qv::ClipPtr> clips, std::vector<int> roots);
  bool hasSamples() const { return !clips_.empty(); }
  // The index of the sample a note plays (the nearest root; the lower on a tie), or -1.
  int sampleFor(int note) const;
  // The playback rate of a note at tempo rate 1.
  double rateFor(int note) const;

  void noteOn(int note, int velocity);  // velocity 1..127
  void noteOff(int note);
  void allOff();

  // Once a frame: the releases move on by `dt` seconds; tempo and output group follow the mix.
  void update(double dt, float tempoRate, int outputGroup);

  // Voices with a note that is held or still releasing.
  int sounding() const;
  bool held(int note) const;

 private:
  struct Voice {
    qv::AudioSource* source = nullptr;
    int note = -1;
    bool held = false;
    float velocity = 0;
    float level = 0;  // the release's gain, 1 while held
    uint64_t started = 0;
  };
  Voice* pick(int note);
  void apply(Voice& v);
  void silence(Voice& v);

  std::array<Voice, kVoices> voices_{};
  std::vector<qv::ClipPtr> clips_;
  std::vector<int> roots_;
  uint64_t counter_ = 0;
  float tempoRate_ = 1;
  int group_ = 0;
};

}  // namespace qv::app::piano
