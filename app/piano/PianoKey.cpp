/*
 * Forwards a key's pointer events to its piano, if it has one.
 */
#include "app/piano/PianoKey.h"

#include "app/piano/Piano.h"

namespace qv::app::piano {

void PianoKey::onPress(bool pressed) {
  if (!piano) return;
  if (pressed) {
    piano->pointerDown(*this);
  } else {
    piano->pointerUp();
  }
}

void PianoKey::onDrag(qv::Vec2) {
  if (piano) piano->pointerMoved();
}

bool PianoKey::isBlack(int semitone) {
  // Keeps negatives in range: -2 becomes 10, a black key.
  const int s = ((semitone % 12) + 12) % 12;
  return s == 1 || s == 3 || s == 6 || s == 8 || s == 10;
}

}  // namespace qv::app::piano
