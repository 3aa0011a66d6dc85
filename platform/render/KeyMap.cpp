/*
 * Translates between SDL key codes and engine keys, in both directions and without state. Letters
 * and digits are computed as offsets from the start of their range, and the other keys are found
 * by a linear search through one shared table, so a new named key needs a single entry there. The
 * arithmetic relies on the engine's enum keeping A to Z and Alpha0 to Alpha9 consecutive and in
 * order.
 */
#include "platform/render/KeyMap.h"

#include <array>

namespace qv::render {
namespace {

// One row serves both directions, and the first matching row wins, so a key or code listed twice
// would be reachable only through its first row.
struct Pair {
  Key key;
  SDL_Keycode code;
};

// Letters and digits follow from their ranges; these are the rest.
constexpr Pair kNamed[] = {
    {Key::Space, SDLK_SPACE},
    {Key::Return, SDLK_RETURN},
    {Key::Escape, SDLK_ESCAPE},
    {Key::Backspace, SDLK_BACKSPACE},
    {Key::Tab, SDLK_TAB},
    {Key::LeftArrow, SDLK_LEFT},
    {Key::RightArrow, SDLK_RIGHT},
    {Key::UpArrow, SDLK_UP},
    {Key::DownArrow, SDLK_DOWN},
    {Key::Minus, SDLK_MINUS},
    {Key::Equals, SDLK_EQUALS},
    {Key::LeftBracket, SDLK_LEFTBRACKET},
    {Key::RightBracket, SDLK_RIGHTBRACKET},
    {Key::Semicolon, SDLK_SEMICOLON},
    {Key::Quote, SDLK_QUOTE},
    {Key::Comma, SDLK_COMMA},
    {Key::Period, SDLK_PERIOD},
    {Key::Slash, SDLK_SLASH},
    {Key::Backslash, SDLK_BACKSLASH},
    {Key::BackQuote, SDLK_BACKQUOTE},
    {Key::LeftShift, SDLK_LSHIFT},
    {Key::RightShift, SDLK_RSHIFT},
    {Key::LeftControl, SDLK_LCTRL},
    {Key::RightControl, SDLK_RCTRL},
    {Key::LeftAlt, SDLK_LALT},
    {Key::RightAlt, SDLK_RALT},
    {Key::F1, SDLK_F1},
    {Key::F2, SDLK_F2},
    {Key::F3, SDLK_F3},
    {Key::F4, SDLK_F4},
    {Key::F5, SDLK_F5},
    {Key::F6, SDLK_F6},
    {Key::F7, SDLK_F7},
    {Key::F8, SDLK_F8},
    {Key::F9, SDLK_F9},
    {Key::F10, SDLK_F10},
    {Key::F11, SDLK_F11},
    {Key::F12, SDLK_F12},
    {Key::Delete, SDLK_DELETE},
    {Key::Home, SDLK_HOME},
    {Key::End, SDLK_END},
    {Key::PageUp, SDLK_PAGEUP},
    {Key::PageDown, SDLK_PAGEDOWN},
    {Key::Keypad1, SDLK_KP_1},
    {Key::Keypad2, SDLK_KP_2},
    {Key::Keypad3, SDLK_KP_3},
    {Key::Keypad4, SDLK_KP_4},
    {Key::Keypad5, SDLK_KP_5},
    {Key::Keypad6, SDLK_KP_6},
    {Key::Keypad7, SDLK_KP_7},
    {Key::Keypad8, SDLK_KP_8},
    {Key::Keypad9, SDLK_KP_9},
};

}  // namespace

std::optional<Key> KeyMap::fromSdl(SDL_Keycode code) {
  // SDL's letter codes are the lower-case characters, with or without Shift: SDLK_c is SDLK_a + 2
  // and gives the key two after Key::A.
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
  // Kept out of the table because it works one way only: Key::Return translates back to
  // SDLK_RETURN, never to the keypad's Enter.
  if (code == SDLK_KP_ENTER) return Key::Return;
  for (const auto& p : kNamed) {
    if (p.code == code) return p.key;
  }
  return std::nullopt;
}

SDL_Keycode KeyMap::toSdl(Key key) {
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z))
    return SDLK_a + (k - static_cast<int>(Key::A));
  if (k >= static_cast<int>(Key::Alpha0) && k <= static_cast<int>(Key::Alpha9)) {
    return SDLK_0 + (k - static_cast<int>(Key::Alpha0));
  }
  for (const auto& p : kNamed) {
    if (p.key == key) return p.code;
  }
  // Reached by a key that is in neither range nor the table. The reverse call gives nullopt for
  // this code, so an unknown key does not turn into a real one.
  return SDLK_UNKNOWN;
}

}  // namespace qv::render
