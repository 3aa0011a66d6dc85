// Parts the settings area's device rows (AUDIO, MIDI) build alike: a word in capitals for a
// caption or a list entry, and a drop-down choice list on a rounded face.
// Main thread, while the scene is built or a row updates.
#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "scenes/ios/ScreenBuilder.h"

namespace qv {
class Object;
}
namespace qv::ui {
class PopupList;
}

namespace qv::scenes {

// The word for `key` in the current language in capitals; `english` where there is none.
std::string upperWord(const char* key, const char* english);

// A choice list named `name` inside `row`: a rounded face showing the chosen value, opening
// its list when touched.
qv::ui::PopupList* choiceList(ScreenBuilder& b, qv::Object* row, const char* name, Box box);

}  // namespace qv::scenes
