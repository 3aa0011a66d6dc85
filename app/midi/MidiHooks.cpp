/*
 * Keeps the one hook table in a function-local static, built on the first call, so it exists
 * whenever wiring or controller asks for it.
 */
#include "app/midi/MidiHooks.h"

namespace midimap {

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace midimap
