// A plus or minus button of the tempo or transpose control: one step on press, and from 0.3 s
// after the press one step on every fixed tick at which the tick's time t gives an even
// round(t x 50) (25 steps a second at 50 ticks a second), until the release. The button's
// name ("plus" / "minus") says the direction; its parent's name ("bpm" or anything else,
// "transpose" in the main scene) says the control.
//
// Repeating also stops when the button stops taking input while held (its object or this
// component is disabled, or its Button is switched off), so a control that goes away never
// keeps stepping. Main thread.
#pragma once

#include "app/effects/SceneLookup.h"
#include "platform/engine/Component.h"

class Mixer;

class applyMixer : public qv::Component {
 public:
  static constexpr float kRepeatDelay = 0.3f;

  Mixer* mix = nullptr;
  bool pr = false;

  void onStart() override;
  void onPress(bool pressed) override;
  void onFixedTick() override;
  void onDisable() override;

  void DoIt();
  void Invoker() { pr = true; }

 private:
  void stop();
  bool takesInput() const;

  qv::app::SceneLookup lookup_{"applyMixer"};
};
