/*
 * Keeps one hook table for the process, created on first use.
 */
#include "app/midi/MidiHooks.h"

namespace qv::app::midimap {

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace qv::app::midimap
