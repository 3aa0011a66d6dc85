#include "app/effects/applyMixer.h"

#include <cmath>

#include "app/effects/Mixer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"

void applyMixer::onStart() {
  if (!mix) mix = lookup_.mixer(runtime());
}

void applyMixer::stop() {
  pr = false;
  cancelInvoke();
}

bool applyMixer::takesInput() const {
  if (!enabled() || !object().activeInHierarchy()) return false;
  auto* button = object().getComponent<qv::ui::Button>();
  return !button || button->isEnabled();
}

void applyMixer::onPress(bool pressed) {
  if (!pressed) {
    // Cancelling the pending start as well: a release before 0.3 s leaves exactly one step.
    stop();
    return;
  }
  invoke("Invoker", kRepeatDelay, [this] { Invoker(); });
  DoIt();
}

void applyMixer::onFixedTick() {
  if (!pr) return;
  if (!takesInput()) {
    stop();
    return;
  }
  // nearbyint rounds an exact half to the even neighbour (the default rounding mode).
  const double ticks = std::nearbyint(time().time * 50.0);
  if (std::fmod(ticks, 2.0) == 0.0) DoIt();
}

void applyMixer::onDisable() { stop(); }

void applyMixer::DoIt() {
  if (!mix) return;
  const qv::Object* parent = object().parent();
  const bool tempo = parent && parent->name() == "bpm";
  const std::string& name = object().name();
  if (name == "plus") {
    tempo ? mix->plusBPM() : mix->plusTransp();
  } else if (name == "minus") {
    tempo ? mix->minusBPM() : mix->minusTransp();
  }
}
