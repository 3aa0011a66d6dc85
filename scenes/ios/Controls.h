// The main screen's controls made the same way everywhere: the colours, press feedback, the
// plain buttons of the transport and the lit buttons (effect switches, view tabs, tools
// buttons) whose lit and unlit art comes from the main atlas ("button on" / "button off").
// Main thread, while the scene is built.
#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "scenes/ios/KeyMap.h"
#include "scenes/ios/ScreenBuilder.h"

namespace qv {
class Object;
}

namespace qv::scenes {

namespace look {
inline constexpr Color kBackground = Color::hex(0x0B0D12);
inline constexpr Color kPanel = Color::hex(0x141821);
inline constexpr Color kButton = Color::hex(0x1D222E);
inline constexpr Color kText = Color::hex(0xF2F4F8);
inline constexpr Color kMuted = Color::hex(0x8A93A6);
inline constexpr Color kPadBase = Color::hex(0x1A1E28);
inline constexpr Color kAccent = Color::hex(0x36E2C8);
inline constexpr Color kLitText = Color::hex(0xFFFFFF);
inline constexpr Color kUnlitText = Color::hex(0xADABAB);  // labelColor's off colour
}  // namespace look

inline constexpr const char* kUnlitArt = "button off";
inline constexpr const char* kLitArt = "button on";

// A key label in a control's top right corner, shown while the key labels are on.
void keyCorner(ScreenBuilder& b, qv::Object* o, Box box, const char* caption);

// Press feedback: the widget brightens while held (by touch or key) and fades back.
void pressFeedback(qv::Object* o, Color normal);

// A plain button: a rounded panel with its icon above a centred caption, the key label in its corner.
qv::Object* buildButton(ScreenBuilder& b, qv::Object* parent, const std::string& name, Box box,
                        const std::string& icon, const std::string& caption, const KeyBinding& key);

// The common start of a row of the recordings and demo lists, built on a list template's root
// (which stands for the whole virtual screen): the root's widget of the row's size, its tag
// "demos" and audio source, and a rounded background that scrolls the list when dragged.
// Returns the row's box, centred on the screen.
Box buildListRowBase(ScreenBuilder& b, qv::Object& root, float rowW, float rowH);

enum class LitKind {
  Texturer,        // lights through a Texturer (effect switches, the effects-view button)
  StateAndPanels,  // lights through its normal sprite (the "b" view tabs)
};

// A button drawn with the unlit art, lit through the given component; its icon sits left of a
// centred caption (a labelColor follows the light), the key label in its corner.
qv::Object* buildLitButton(ScreenBuilder& b, qv::Object* parent, const std::string& name, Box box,
                           const std::string& icon, const std::string& caption, const KeyBinding* key,
                           LitKind kind);

}  // namespace qv::scenes
