// The main screen's back key: the small "Quit?" dialog ("QuitDialog", with "QuitConfirm" and
// "QuitCancel") that Escape opens from the main screen instead of quitting at once, and the
// watch that puts every panel covering the main screen on the back-key stack while it shows
// (the recordings panel and its delete dialog and demo list, the import's message box, the
// follow-us column, the guided tour and the "Quit?" dialog itself), so that Escape closes the
// top one first. The settings area and the file browser push their own entries. Main thread,
// while the main scene is built (after every panel it watches).
#pragma once

#include "platform/engine/Component.h"
#include "scenes/ios/ScreenBuilder.h"

namespace qv {
class Object;
}
class AllAudioRecorder;

namespace qv::scenes {

// Shows and hides the "Quit?" dialog; sits on "QuitDialog".
class QuitQuestion : public qv::Component {
 public:
  void show(bool on);
  bool shown() const;
};

void buildBackKey(ScreenBuilder& b, qv::Object* uiRoot, AllAudioRecorder* controller);

}  // namespace qv::scenes
