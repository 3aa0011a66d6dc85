/*
 * Schedules a single read of the local position shortly after start; an object without a position
 * tween is left alone.
 */
#include "app/shell/tweenfrom.h"

#include "platform/engine/Object.h"
#include "platform/ui/TweenPosition.h"

void tweenfrom::onStart() {
  invoke("inv", 0.1f, [this] { inv(); });
}

void tweenfrom::inv() {
  if (auto* tween = object().getComponent<qv::ui::TweenPosition>()) tween->from = object().transform().localPosition;
}
