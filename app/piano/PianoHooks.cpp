/*
 * Holds the one hook table, made empty on the first call.
 */
#include "app/piano/PianoHooks.h"

namespace qv::app::piano {

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace qv::app::piano
