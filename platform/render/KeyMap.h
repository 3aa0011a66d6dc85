// SDL key codes to the engine's keys and back. Every qv::Key has exactly one SDL key code
// (the keypad's Enter also counts as Return). Any thread.
#pragma once

#include <SDL_keycode.h>

#include <optional>

#include "platform/engine/Key.h"

namespace qv::render {

class KeyMap {
 public:
  static std::optional<Key> fromSdl(SDL_Keycode code);
  static SDL_Keycode toSdl(Key key);
};

}  // namespace qv::render
