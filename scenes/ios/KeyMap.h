// The default keyboard map of the main screen: the number row and the letter rows of the left
// half play the first four pad rows, the right half the last three, the function keys the
// one-shots; arrows, page keys and the bottom row's right end drive the effects. Main thread (read while the scene is built).
#pragma once

#include <array>
#include <string>

#include "platform/engine/Key.h"

namespace qv::scenes {

struct KeyBinding {
  qv::Key key;
  const char* caption;  // null: the control has no key
};

inline constexpr int kPadRows = 7;
inline constexpr int kPadsPerRow = 6;
inline constexpr int kOneShots = 12;

// [row][pad], rows in group order: beat, bass, lead, pad, fx (hold), perc, vox.
inline const std::array<std::array<KeyBinding, kPadsPerRow>, kPadRows> kPadKeys = {{
    {{{Key::Alpha1, "1"},
      {Key::Alpha2, "2"},
      {Key::Alpha3, "3"},
      {Key::Alpha4, "4"},
      {Key::Alpha5, "5"},
      {Key::Alpha6, "6"}}},
    {{{Key::Q, "Q"}, {Key::W, "W"}, {Key::E, "E"}, {Key::R, "R"}, {Key::T, "T"}, {Key::Y, "Y"}}},
    {{{Key::A, "A"}, {Key::S, "S"}, {Key::D, "D"}, {Key::F, "F"}, {Key::G, "G"}, {Key::H, "H"}}},
    {{{Key::Z, "Z"}, {Key::X, "X"}, {Key::C, "C"}, {Key::V, "V"}, {Key::B, "B"}, {Key::N, "N"}}},
    {{{Key::Alpha7, "7"},
      {Key::Alpha8, "8"},
      {Key::Alpha9, "9"},
      {Key::Alpha0, "0"},
      {Key::Minus, "-"},
      {Key::Equals, "="}}},
    {{{Key::U, "U"},
      {Key::I, "I"},
      {Key::O, "O"},
      {Key::P, "P"},
      {Key::LeftBracket, "["},
      {Key::RightBracket, "]"}}},
    {{{Key::J, "J"},
      {Key::K, "K"},
      {Key::L, "L"},
      {Key::Semicolon, ";"},
      {Key::Quote, "'"},
      {Key::Backslash, "\\"}}},
}};

inline const std::array<KeyBinding, kOneShots> kShotKeys = {{
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, nullptr},  // F11 is the desktop's full-screen key: one-shot 11 has no key
    {Key::F12, "F12"},
}};

inline constexpr KeyBinding kPrevPresetKey{Key::LeftArrow, "\xE2\x86\x90"};
inline constexpr KeyBinding kNextPresetKey{Key::RightArrow, "\xE2\x86\x92"};
inline constexpr KeyBinding kRandomKey{Key::Space, "SPACE"};
inline constexpr KeyBinding kResetKey{Key::Backspace, "BKSP"};
inline constexpr KeyBinding kStopKey{Key::Delete, "DEL"};
inline constexpr KeyBinding kHelpKey{Key::Tab, "TAB"};

// The effects: tempo and transpose steppers (held keys repeat like held buttons), the effects
// view, the four effect switches of the XY pad and reverse mode.
inline constexpr KeyBinding kTempoUpKey{Key::UpArrow, "\xE2\x86\x91"};
inline constexpr KeyBinding kTempoDownKey{Key::DownArrow, "\xE2\x86\x93"};
inline constexpr KeyBinding kTransposeUpKey{Key::PageUp, "PGUP"};
inline constexpr KeyBinding kTransposeDownKey{Key::PageDown, "PGDN"};
inline constexpr KeyBinding kEffectsViewKey{Key::Return, "ENTER"};
inline constexpr std::array<KeyBinding, 4> kSwitchKeys = {{
    {Key::M, "M"},
    {Key::Comma, ","},
    {Key::Period, "."},
    {Key::Slash, "/"},
}};
inline constexpr KeyBinding kReverseKey{Key::End, "END"};
// Launch quantize: steps free -> on the beat -> on the bar.
inline constexpr KeyBinding kQuantizeKey{Key::RightShift, "RSHIFT"};
// Shows and hides the settings area.
inline constexpr KeyBinding kSettingsKey{Key::RightAlt, "RALT"};

}  // namespace qv::scenes
