// A tools button (tag "ToolsBtns"): "VolumeButton", "PitchButton" and "PanButton" show the
// per-pad knob rows (tag "Volumes") in place of the pads and put every pad knob
// (FillAmounter, tag "KrutilkaMain") into their mode `Control_type` (groups without knobs,
// such as the own-sounds row, stay as they are); "PianoButton" shows its
// view (`ppDown`) over the pads. A press opens this button's view and closes any other tools
// view and the effects view; a press on the open one closes it and shows the pads and `mpUP`
// again. The effects-view button (FXButton on "FXbtnsprt") is the fifth of the row: it wears
// the tag too and closes these views when it opens. At most one is open.
//
// Main thread only: interface presses, and clicked() from the effects-view button, the
// transport's reset and the tour, which call it only to close an open one.
#pragma once

#include "app/effects/SceneLookup.h"
#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class PanelSwitcher : public qv::Component {
 public:
  bool isActive = false;
  qv::Object* mpUP = nullptr;
  qv::Object* ppDown = nullptr;
  int Control_type = 0;

  void onStart() override;
  void onPress(bool pressed) override;
  void clicked();

  // Closes every open tools view (the effects button's and the reset's way in).
  static void closeAll(qv::Runtime& runtime);

 private:
  void showPads(bool pads);
  // Shows or hides the pad groups (tag "ABC") that the knob rows stand in for.
  void showGroups(bool shown);
  void setKnobMode();

  qv::app::SceneLookup lookup_{"PanelSwitcher"};
};
