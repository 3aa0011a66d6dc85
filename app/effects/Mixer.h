// The sound shaping of the whole mix, on the "Main Camera" object: tempo (the playback rate
// of every voice and of the master loop, sign kept), transpose (the "Pitch" of the shifter
// every voice passes through), the setters of the XY pad's effect parameters and the routing
// of every voice into the plain group or one effect group.
//
// The groups come from the scene (scenes/ios/MixerLayout): `main` carries the pitch shifter
// and the room; `m`[0] (plain) and `m`[1..4] (low-pass, high-pass, delay, reverb) hang below
// it, so routing between them keeps transpose and room. `him` holds the alternative group of
// each slot; the scene fills it with the same groups as `m`.
//
// Key lock (the stored setting "keylock", off by default): with it on, a tempo change keeps the
// key. The voices still change speed (and so pitch) with the tempo, and the shifter takes the
// inverse of the rate on top of the transpose: "Pitch" = transpose / rate.
//
// Voices are the audio sources of the objects tagged "ABC" (`gos`) and "fx" (`fxs`), gathered
// once before the first frame. The mixer parameters are exposed under one mixer-wide name
// each, so "the mixer of a voice's output group" is always the engine's one mixer.
//
// Main thread only.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
namespace audio { class EngineMixer; }
class Object;
}  // namespace qv
namespace qv::ui {
class Label;
}

class Mixer : public qv::Component {
 public:
  using Group = int;  // a qv::audio::EngineMixer::GroupId; -1 = none
  static constexpr Group kNoGroup = -1;
  static constexpr float kMin = 75, kMax = 125, kStep = 0.5f;
  // The range a tempo from a network session may take (setBPM): half an octave either way, so
  // the nearest power-of-two multiple of any session tempo can be played.
  static constexpr float kFollowMin = 70.7106781f, kFollowMax = 141.421356f;

  std::array<Group, 5> m{kNoGroup, kNoGroup, kNoGroup, kNoGroup, kNoGroup};
  std::array<Group, 5> him{kNoGroup, kNoGroup, kNoGroup, kNoGroup, kNoGroup};
  Group main = kNoGroup;
  Group c = kNoGroup;
  qv::ui::Label* bpmLabel = nullptr;
  qv::ui::Label* transpLabel = nullptr;
  float bpm = 100;
  float trnsp = 100;
  float bpmL = 100;
  float trnspL = 100;
  qv::AudioSource* A = nullptr;
  std::vector<qv::Object*> gos;
  std::vector<qv::Object*> fxs;

  // The master loop, which tempo steps with the voices. The loop engine owns it; app/wiring
  // installs the lookup (without it tempo acts on the voices only).
  static qv::AudioSource* (*masterLoop)();
  // Set by the command line (--keylock on|off) for one run; -1 reads the stored "keylock".
  static int keyLockRunMode;

  void onStart() override;

  void lowPass(float cut, float res);
  void hiPass(float cut, float res);
  void delay(float delay, float decay);
  void reverb(float rev, float refl);
  void plusBPM();
  void minusBPM();
  void resetBPM();
  // Sets the tempo to `value` (percent, clamped to kFollowMin..kFollowMax, any fraction): a
  // tempo that comes from elsewhere (a network session) rather than from the stepper's steps,
  // which stay within kMin..kMax.
  void setBPM(float value);
  void plusTransp();
  void minusTransp();
  void resetTransp();
  // Whether key lock is on (the run's override, else the stored setting).
  bool keyLock() const;
  // Stores key lock, ends the run's override and sets the shifter to match.
  void setKeyLock(bool on);
  float getSpeed() const;
  void Room(float dist);
  void OnOff(int i);
  void HiOn(bool fi);
  void GoMix(Group amg);
  void InitMix(Group amg);

  // The engine's mixer, or nullptr in a run without audio.
  qv::audio::EngineMixer* audioMixer() const;
  // The value last written to an exposed parameter (tests and the interface read it).
  float parameter(const char* name, float fallback = 0) const;

 private:
  void set(const char* name, float value);
  void applyTempo();
  void applyTranspose();
  // "Pitch" from the transpose and, with key lock, the tempo.
  void applyPitch();
  void showNumber(qv::ui::Label* label, float value);
};
