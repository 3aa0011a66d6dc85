// Calls from the loop engine into components of other subsystems (import pad, microphone
// pads, progress fills, group knobs, tool panels, effect switches, recordings list), gathered
// in one place. Subsystems that are not built yet leave their call doing nothing. A built one
// is reached through `hooks()`: the loop engine never includes that subsystem; app/wiring
// fills the table with the calls into it (loops -> hooks <- wiring -> effects), so the
// libraries never depend on each other in a circle. An empty hook does nothing.
//
// Main thread only.
#pragma once

#include <array>
#include <string>

namespace qv {
class AudioSource;
class Object;
class Runtime;
}  // namespace qv

class AllAudioRecorder;

namespace qv::app::collab {

void importPlay(qv::Object& group, const std::string& clipName);
void importBrowse(qv::Object& group, int number);
void importPressState(qv::Object& group, bool pressed);
void importPadDown(qv::Object& group, int number, double now);

void micPause(qv::Object& pad, bool pause);
// The full reset (STOP) over a microphone pad: ends its take and stops its sample.
void micStop(qv::Object& pad);

void fillerAwake(qv::Object* filler);
// A pad's loop starts on its group's voice (the rate's sign already the pad's): the voice
// takes the pad's stored volume, pan and rate.
void padStarted(qv::Object& pad, qv::AudioSource& voice);

void groupKnobsReset(AllAudioRecorder& controller);
void groupKnobsApply(AllAudioRecorder& controller);
void recordingsListRebuild(qv::Object* list);

// The reset's calls into the effects: close the open tools panel; close the effects view and
// switch off the four effect switches (`switches`: delay, high-pass, low-pass, reverb).
void closeToolPanels(qv::Runtime& runtime);
void startupReset(qv::Runtime& runtime);
void effectsOff(qv::Runtime& runtime, const std::array<qv::Object*, 4>& switches);

// A pad's caption was set from its clip (`caption`, on the label object `label`): the
// localization makes a group's word follow the language.
void padCaption(qv::Object& label, const std::string& caption);
// The recording run's calls into the mix recorder on the controller's object (its
// `AudioListenerRecorder`) and into the recordings list (`RecPanel_Scr` on `list`).
[[nodiscard]] bool recorderStart(AllAudioRecorder& controller);
void recorderStop(AllAudioRecorder& controller);
bool recorderRunning(const AllAudioRecorder& controller);
// What went wrong with the last recording ("" when nothing did).
std::string recorderError(const AllAudioRecorder& controller);
void recordingsListClear(qv::Object* list);
// The word of `key` in the current language, in capitals as captions show it ("" when the
// localization is not there).
std::string word(qv::Runtime& runtime, const std::string& key);
// Whether the caption on `label` follows language changes (off while it shows something else,
// such as the record button's clock).
void captionFollows(qv::Object& label, bool follows);

struct Hooks {
  // The group sliders: back to full volume and centre (the reset); re-applied to the group
  // voices after a preset load.
  void (*groupKnobsReset)(AllAudioRecorder& controller) = nullptr;
  void (*groupKnobsApply)(AllAudioRecorder& controller) = nullptr;
  // The import group's calls (the group object "I" carries the import component).
  void (*importPlay)(qv::Object& group, const std::string& clipName) = nullptr;
  void (*importBrowse)(qv::Object& group, int number) = nullptr;
  void (*importPressState)(qv::Object& group, bool pressed) = nullptr;
  void (*importPadDown)(qv::Object& group, int number, double now) = nullptr;
  // The transport pausing (true) or resuming a microphone pad.
  void (*micPause)(qv::Object& pad, bool pause) = nullptr;
  void (*micStop)(qv::Object& pad) = nullptr;
  void (*closeToolPanels)(qv::Runtime& runtime) = nullptr;
  // The full reset's last step: the start-up component on the interface root puts the pads'
  // knob type and the stored controls back (LoadingScript::Reset).
  void (*startupReset)(qv::Runtime& runtime) = nullptr;
  void (*effectsOff)(qv::Runtime& runtime, const std::array<qv::Object*, 4>& switches) = nullptr;
  void (*padCaption)(qv::Object& label, const std::string& caption) = nullptr;
  // A pad set itself up: its progress fill (the child "Filler", may be null) looks its voice up.
  void (*fillerAwake)(qv::Object* filler) = nullptr;
  void (*padStarted)(qv::Object& pad, qv::AudioSource& voice) = nullptr;
  bool (*recorderStart)(AllAudioRecorder& controller) = nullptr;
  void (*recorderStop)(AllAudioRecorder& controller) = nullptr;
  bool (*recorderRunning)(const AllAudioRecorder& controller) = nullptr;
  std::string (*recorderError)(const AllAudioRecorder& controller) = nullptr;
  void (*recordingsListRebuild)(qv::Object* list) = nullptr;
  void (*recordingsListClear)(qv::Object* list) = nullptr;
  std::string (*word)(qv::Runtime& runtime, const std::string& key) = nullptr;
  void (*captionFollows)(qv::Object& label, bool follows) = nullptr;
};
Hooks& hooks();

}  // namespace qv::app::collab
