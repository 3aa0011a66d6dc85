#include "app/loops/KeyboardKeySet.h"

#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace {

// Whether `key` starts a press this frame. A modifier key is held down for shortcuts, so its
// own binding waits for the release (tapped() handles it); a letter or digit pressed with
// Control is a shortcut (Ctrl+Q quits), not a note.
bool startsPress(const qv::Input& in, qv::Key key) {
  if (qv::Input::isModifier(key)) return false;
  if (!in.keyDown(key)) return false;
  return !(qv::Input::isLetterOrDigit(key) && in.keyDownWithControl(key));
}

}  // namespace

void KeyboardKeySet::onFrame() {
  const qv::Input& in = runtime().input();
  // A suspended key presses nothing (another control has it); releases still pass, so a
  // press made before it was taken does not hang. A modifier tapped on its own is a whole
  // press and release in this frame.
  const auto free = [&in](qv::Key k) { return !in.keySuspended(k); };
  const bool tapped = (in.modifierTapped(V_key) && free(V_key)) || (V_key2 && in.modifierTapped(*V_key2) && free(*V_key2));
  if (tapped && !isPressed) {
    send(true);
    send(false);
    return;
  }
  bool down = (startsPress(in, V_key) && free(V_key)) || (V_key2 && startsPress(in, *V_key2) && free(*V_key2));
  bool up = in.keyUp(V_key) || (V_key2 && in.keyUp(*V_key2));
  if (!isPressed && down && !pressesBlocked) send(true);
  // Checked after the press, so a key that goes down and up within one frame still gives
  // its release and no press is left hanging.
  if (isPressed && up) send(false);
}

void KeyboardKeySet::send(bool pressed) {
  // Collected first: a handler may add or remove components on this object.
  std::vector<qv::Component*> targets;
  for (const auto& c : object().components()) {
    if (c.get() != this && !c->destroyed()) targets.push_back(c.get());
  }
  for (qv::Component* c : targets) c->onPress(pressed);
  isPressed = pressed;
}
