// The per-pad knob (tag "KrutilkaMain"): one for every loop pad (`loops`), turned by a
// vertical drag or the mouse wheel and put back to `default_value` by a double click. All
// knobs share one mode, `knobtype`, set by the tools buttons (PanelSwitcher): 0 volume, 1
// pitch (playback rate), 2 stereo pan; any other mode only moves the knob. Every turn is stored
// at once under "Volume_", "Pitch_" or "Pan_" + the pad's object name and applied to the
// pad's group voice while that pad is its group's current pad (under its group's level), and
// to the one-shot voice on `fxs` when one is wired.
//
// The knob is drawn by fill (its own sprite is the one named "knob no spin ": the sprite on
// `foreground` gets the value as fill amount) or by rotation (its first child turns through
// 270 degrees, 135 each side of its rest orientation at the middle).
//
// Who writes a voice's rate: the tempo (Mixer, magnitude only, for every voice), this knob in
// pitch mode (magnitude only, the current pad's voice) and the pad's start (Player::toPlay,
// tempo magnitude with the reverse marker's sign). Each keeps the sign it finds or sets the
// marker's, so reverse mode survives both the knob and the tempo; the latest write of the
// magnitude wins. Volume and pan: the group voice plays this knob's level times its group's
// slider and this knob's pan plus its group's (PanVolume::levelsOf), whichever of them moved
// last. A pad's start gives its group voice the pad's stored volume, pan and rate the same
// way (applyStored, called through app/wiring), so a voice never keeps the last pad's values.
//
// Main thread only: interface events, the start hook, calls from PanelSwitcher.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/CallbackList.h"

namespace qv {
class AudioSource;
class Object;
}  // namespace qv

class FillAmounter : public qv::Component {
 public:
  enum Mode { Volume = 0, Pitch = 1, Pan = 2 };

  qv::Object* foreground = nullptr;
  float min_angle = 0;
  float max_angle = 1;
  float drag_amount = 0.005f;
  float default_value = 0;
  // Run with the new value after every change.
  qv::ui::CallbackList<float> OnValueChange;
  int knobtype = Volume;
  qv::Object* loops = nullptr;
  qv::Object* fxs = nullptr;
  // Value change per notch of the mouse wheel.
  float wheel_amount = 0.05f;

  static constexpr const char* kFillSprite = "knob no spin ";

  float value() const;
  void setValue(float v);
  float angle() const { return _angle; }
  void setAngle(float a);
  void Notify();

  // Reloads the current mode's stored value (applying it) and redraws; the default becomes the
  // middle for pitch and pan and full volume for volume.
  void changeKnob();
  void changeKnobangles();

  // The pad's loop starts on `voice`: the voice takes the pad's stored volume, pan and rate as
  // a turn of this knob in each mode gives them, so the knob plays what it shows whichever
  // mode it is in. The rate keeps the voice's sign (the start set it from the reverse
  // marker); a pad whose rate was never stored plays at `tempoRate`, the tempo's magnitude.
  void applyStored(qv::AudioSource& voice, float tempoRate) const;

  // The value this mode keeps for the pad in stored settings (missing, or not a finite
  // number: full volume, rate 1, pan centre), as a knob value 0..1.
  float storedValue() const;
  // The same for any mode, as the stored number (volume, rate or pan); `missing` when the
  // pad has none or it is not a finite number.
  float storedNumber(int mode, float missing) const;

  void onStart() override;
  void onDrag(qv::Vec2 delta) override;
  void onDoubleClick() override;
  void onWheel(float notches) override;

 private:
  void draw(float normalized);
  void apply(float a);
  // The pad's group voice when the pad is its group's current pad, else nullptr.
  qv::AudioSource* currentGroupVoice() const;
  qv::AudioSource* oneShotVoice() const;

  float _angle = 0;
};
