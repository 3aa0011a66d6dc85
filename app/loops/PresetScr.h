// The preset manager: owns the list of presets (the children of `Presets`, in order), loads
// one into the seven loop groups, starts the master loop on its first beat clip, steps to the
// next or previous preset, remembers the current one in the stored setting "preset" and
// samples the loop clock on every fixed tick. Its object's audio source is the master loop.
//
// The class-wide master-loop state (`loop`, `tau`, `pause`) is shared by the whole loop
// engine; it belongs to the PresetScr alive in the main scene.
//
// Main thread only.
#pragma once

#include <array>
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

class PresetScr : public qv::Component {
 public:
  static constexpr int kGroups = 7;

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

  void onStart() override;
  void onFixedTick() override;
  void onQuit() override;
  void onDestroy() override;

  void LoadPreset(int pr);
  void SetSounds(int index, const std::vector<qv::ClipPtr>& clips, const std::vector<std::string>& names);
  void Next();
  void Prev();

  // The preset object at child `index` of Presets, or nullptr.
  Preset* presetAt(int index) const;
};
