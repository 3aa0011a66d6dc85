// Builds the contents of the settings row "LinkRow": the caption, the on/off button
// "LinkButton" (the stored setting "link", off by default), the peer count "LinkPeers" under
// its caption, and the note "LinkMultiple" ("x1/2", "x2", ...) shown while the app plays a
// power-of-two multiple of a session tempo outside the tempo stepper's range. LinkSync sits on the object "LinkSync" under the interface root, which stays
// active while the panel is closed. No key: the settings panel is
// reached with its own key and the button with a press or a script. Main thread, while the
// main scene is built (after buildSettings).
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {

// `uiRoot` holds "SettingsPanel/LinkRow"; returns the button, or nullptr without the row.
qv::Object* buildLinkRow(ScreenBuilder& b, qv::Object* uiRoot);

}  // namespace qv::scenes
