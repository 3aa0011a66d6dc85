#include "app/loops/KeyboardKeySet.h"

#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

void KeyboardKeySet::onFrame() {
  const qv::Input& in = runtime().input();
  // A suspended key presses nothing (another control has it); releases still pass, so a
  // press made before it was taken does not hang.
  bool down = (in.keyDown(V_key) && !in.keySuspended(V_key)) ||
              (V_key2 && in.keyDown(*V_key2) && !in.keySuspended(*V_key2));
  bool up = in.keyUp(V_key) || (V_key2 && in.keyUp(*V_key2));
  if (!isPressed && down) send(true);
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
