/*
 * Turns presses and drags into calls on the row's track, choosing the action by the name of the
 * object it sits on.
 */
#include "app/recording/press.h"

#include "app/recording/RecTrack.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

void press::onPress(bool pressed) {
  if (!pressed || !track) return;
  if (object().name() == "Progress") {
    track->Play();
  } else if (object().name() == "Label") {
    track->RePlay();
  }
}

void press::onDrag(qv::Vec2 delta) {
  if (!track || !track->Progress || object().name() != "Progress") return;
  const int width = track->Progress->width();
  if (width <= 0) return;
  // Dragging 50 across a width of 200 adds 0.25.
  track->Progress->setFillAmount(track->Progress->fillAmount() + delta.x / static_cast<float>(width));
  track->SeekSlider();
}
