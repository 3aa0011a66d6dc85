// Builds the settings area: the button "SettingsButton" in the preset bar (right Alt) and the
// panel "SettingsPanel" it unfolds under the bar, over the transport and the view tabs. The
// panel holds one row a setting: "TourRow" (the guided tour's restart, "TourButton"),
// "LinkRow" (playing in time with other apps on the network), "MidiRow" (MIDI ports and
// learn) and "AudioRow" (the output and its buffer size). A feature fills its row with
// children of the row object. The panel closes on the button, its key, the back key
// (Escape) and "SettingsClose". Main thread, while the main scene is built.
#pragma once

#include "platform/engine/Component.h"
#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {

// Shows and hides the settings panel; sits on "SettingsPanel".
class SettingsArea : public qv::Component {
 public:
  void show(bool on);
  void toggle() { show(!shown()); }
  bool shown() const;
  void onDestroy() override;

 private:
  int backEntry_ = 0;  // the back-key stack's entry of the current opening
};

struct SettingsView {
  qv::Object* panel = nullptr;
  qv::Object* tourRow = nullptr;
  qv::Object* linkRow = nullptr;
  qv::Object* midiRow = nullptr;
  qv::Object* audioRow = nullptr;
};

SettingsView buildSettings(ScreenBuilder& b, qv::Object* uiRoot);

}  // namespace qv::scenes
