// The preset manager: owns the list of presets (the children of `Presets`, in order), loads
// one into the seven loop groups, starts the master loop on its first beat clip, steps to the
// next or previous preset, remembers the current one in the stored setting "preset" and
// samples the loop clock on every fixed tick. Its object's audio source is the master loop.
//
// The class-wide master-loop state (`loop`, `tau`, `pause`) is shared by the whole loop
// engine; it belongs to the PresetScr alive in the main scene.
//
// A preset change never decodes on the main thread: the new preset's files go to worker
// threads while the current mix plays on, and the switch happens in the first frame that
// finds them decoded. The files of the next and previous presets are read ahead into the
// system's file cache; they are decoded ahead only while their audio fits a memory budget
// (none by default). With launch quantize on, the switch waits for the first bar line after
// the decode: a decode that misses a bar lands on the next one, and the old mix plays on
// until then, so no loop falls silent. Only the first preset of a run is
// loaded while the main thread waits, and its files were mostly decoded during the start
// scene's wait already (StartupDecode); the first frame with it in place logs "first preset
// ready <seconds> s after launch: <name>".
//
// Main thread only (the decoder's workers never touch components).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
class Object;
}  // namespace qv
namespace qv::ui {
class Label;
}

class AllAudioRecorder;
class Player;
class Preset;
namespace qv::app {

class PresetDecoder;

}  // namespace qv::app

class PresetScr : public qv::Component {
 public:
  static constexpr int kGroups = 7;
  // Seconds after a switch until the memory freed since goes back to the system: longer than
  // the screen keeps textures of captions no longer shown (300 frames at 60 per second).
  static constexpr double kReturnFreedAfter = 6.0;
  // The same after the run's first preset, once the main screen has drawn its first frames.
  static constexpr double kReturnFreedAfterStart = 2.0;

  Preset* currentPreset = nullptr;
  qv::ui::Label* presetName = nullptr;
  qv::Object* Presets = nullptr;
  AllAudioRecorder* AAR = nullptr;
  std::array<Player*, kGroups> Obj_loops{};
  // The icon sprite of each group, in the same order.
  std::array<std::string, kGroups> icons;
  float T = 0;
  float tt = 0;
  int nPreset = 0;
  int maxPresets = 0;
  int soundCounter = 0;
  std::vector<qv::Object*> gos;
  std::vector<qv::Object*> fxs;

  // The master loop, the loop clock (its position as last sampled on a fixed tick, seconds)
  // and whether the transport has stopped the mix.
  static qv::AudioSource* loop;
  static float tau;
  static bool pause;
  // Set for a headless render (--out): it decodes only the presets its session plays. A
  // render waits for a preset change's decode in its frame anyway, so decoding the
  // neighbours ahead only costs time (two thirds of the start-up decoding) and memory.
  static bool decodeOnlyWhatPlays;

  // Decoded audio, in bytes, that presets held ready next to the current one may take. None
  // by default: a built-in preset decodes to about 60 MiB, and holding both neighbours would
  // take twice the memory of the rest of the app. A neighbour that does not fit has its files
  // read into the system's file cache instead (no memory of the process), and an arrow press
  // decodes it then: a few frames with the workers free, well inside a bar.
  size_t aheadBudgetBytes = 0;
  // Whether a preset change waits in its frame for the decode. Set on start when the audio
  // is pulled by the caller (offline renders, the test world): there no audio plays while a
  // frame runs, so the wait costs nothing audible, and the switch lands on the same frame
  // every run, which repeatable renders need. A window never waits.
  bool waitForDecodes = false;

  PresetScr();
  ~PresetScr() override;

  void onStart() override;
  void onFrame() override;
  void onFixedTick() override;
  void onQuit() override;
  void onDestroy() override;

  void LoadPreset(int pr);
  void SetSounds(int index, const std::vector<qv::ClipPtr>& clips, const std::vector<std::string>& names);
  void Next();
  void Prev();

  // The preset object at child `index` of Presets, or nullptr.
  Preset* presetAt(int index) const;
  // A change asked for and still decoding: its preset index, or -1.
  int pendingPreset() const { return pendingPreset_; }
  qv::app::PresetDecoder& decoder() { return *decoder_; }
  // Puts another decoder in place (tests hold its files back to follow a change over frames).
  // Jobs in flight are dropped and the presets ready next to the current one asked for again.
  void setDecoder(std::unique_ptr<qv::app::PresetDecoder> decoder);

  // Starts the master loop over from its first frame, as of the frame numbered `frame`. The
  // start is not stamped with the frame's audio clock, so the master and every loop started
  // the same way in that frame begin on one output frame with their first sample, however
  // much audio the device rendered while the frame ran.
  static void restartMaster(int64_t frame);
  // Whether restartMaster ran in the frame numbered `frame`.
  static bool masterRestartedIn(int64_t frame);

 private:
  void switchTo(Preset* next);
  int presetIndexOf(const Preset* p) const;
  void collectDecodes();
  void decodeAhead();
  void dropUnneeded();
  void forgetJobs();
  bool wanted(int index) const;
  int neighbour(int step) const;

  std::unique_ptr<qv::app::PresetDecoder> decoder_;
  bool decoderGiven_ = false;  // setDecoder() was called: onStart keeps that decoder
  std::map<uint64_t, int> tickets_;  // jobs in flight: ticket -> preset index
  // When the memory freed after the last switch goes back to the system: once the screen's
  // caches let go of the old preset's captions (seconds on the runtime's clock; < 0: none due).
  double returnFreedAt_ = -1;
  int pendingPreset_ = -1;
  static int64_t restartFrame_;
};
