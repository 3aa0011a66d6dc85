#include "app/piano/PianoHooks.h"

namespace piano {

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace piano
