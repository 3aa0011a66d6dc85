#include "platform/ui/Slider.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventRelay.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

void Slider::setThumb(Object* t) {
  if (t && t != &object()) {
    bool relayed = false;
    for (EventRelay* r : t->getComponents<EventRelay>()) relayed = relayed || r->target() == this;
    if (!relayed) t->addComponent<EventRelay>(this, watch());
  }
  ProgressBar::setThumb(t);
}

void Slider::followPointer() {
  UiRoot* r = UiRoot::find(runtime());
  if (!r) return;
  setValue(valueAt(r->events().pointerWorld()));
}

void Slider::onPress(bool pressed) {
  if (pressed) followPointer();
}

void Slider::onDrag(Vec2) { followPointer(); }

void Slider::onWheel(float notches) {
  // A turn up raises the value whichever way the bar fills: on an inverted bar the high end
  // lies left or down, but the value still grows.
  setValue(value() + notches * wheelStep_);
}

}  // namespace qv::ui
