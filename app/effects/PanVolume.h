// The group levels: one volume slider (tag "KrutilkaSlider", a Slider) and one pan knob (a
// UIKnob, the slider's first child) per pad group. A control belongs to the group whose index
// its object name carries from the second character on ("S3" and "P3": group index 3). The
// main screen has seven groups, in the pad rows' order: 0 beat, 1 bass, 2 lead, 3 pad, 4 fx
// (the hold group "E"), 5 perc, 6 vox; `objs`[i] lists group i's pads, and own-sound pads
// (names beginning with "M", with voices of their own) may be added to any of them.
//
// A slider or knob change reaches that group's current pad voice and the own voice of every
// "M" pad (or pad without a group) listed with it; pads that are not current are skipped, and
// the group voice keeps the level when its group switches pads. Group levels are not stored.
// A group voice plays its current pad's knob level times the group's slider, and the pad's
// pan plus the group's (clamped to -1..1), as a channel and its group fader on a desk: each
// control plays what it shows, whichever was moved last (levelsOf gives the pad knob the
// group's part; an own-sound pad's voice takes the group's level alone).
// A change made after the first 0.4 s of the run tints the control cyan; Reset() puts every
// slider at full volume, every pan knob at the centre and the colours back to white.
//
// Main thread only: interface events, and the loop engine's calls through app/wiring
// (UpdateVolume after a preset load, Reset from the transport's reset).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace qv {
class Object;
class Runtime;
}  // namespace qv
namespace qv::ui {
class Slider;
}
class UIKnob;

class PanVolume : public qv::Component {
 public:
  static constexpr int kGroups = 7;
  // The pads of each group, in the rows' order; filled by the scene.
  std::vector<std::vector<qv::Object*>> objs = std::vector<std::vector<qv::Object*>>(kGroups);

  void onCreate() override;
  void onDestroy() override;

  void goSlide(qv::ui::Slider& s);
  void goKnob(UIKnob& k);
  void UpdateVolume();
  void Reset();

  struct Levels {
    float volume = 1;
    float pan = 0;
  };
  // The group level and pan that `pad`'s group voice plays under (full volume and centre for a
  // pad of no group, or in a scene without group controls).
  static Levels levelsOf(qv::Runtime& runtime, const qv::Object& pad);
  // A pad's own knob volume and pan as stored (full volume and centre when never turned).
  static Levels padLevels(qv::Runtime& runtime, const qv::Object& pad);

  // The group index in a control's name (digits from the second character on, 0..kGroups-1),
  // or -1 when it has none.
  static int groupIndex(const std::string& name);

 private:
  enum class Level { Volume, Pan };
  void applyToGroup(int index, Level what, float amount);
  bool touchedAfterSetUp() const;
  // The group index of a control, warning once for a name that carries none.
  int indexOf(const qv::Object& control);
  // The group (index into objs) that lists `pad`, or -1.
  int groupOf(const qv::Object& pad) const;
  // The current values of group `index`'s slider and pan knob.
  Levels groupLevels(int index) const;

  std::set<std::string> warned_;
  // The group controls by group index, found once (a knob turn asks for them on every drag
  // event); looked up again when one has gone.
  mutable std::vector<qv::Object*> controls_;

  // The scene's group levels (the first one created), for the pad knobs' questions.
  static PanVolume* instance_;
};
