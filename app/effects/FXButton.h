// The effects-view button (the object "FXbtnsprt" in the tools bar): each press flips the
// pad area between the pads (`mainall`) and the effects view (`fxall` over its background
// `fxbg`), shows `trigger` and the strip "ButtonsAnchorFX" only while the view is open, and
// lights its own Texturer. An open tools panel closes first. `stateFX` says the view is open;
// a new button starts closed. Main thread, as interface events.
#pragma once

#include "app/effects/SceneLookup.h"
#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class FXButton : public qv::Component {
 public:
  qv::Object* fxbg = nullptr;
  qv::Object* fxall = nullptr;
  qv::Object* mainall = nullptr;
  qv::Object* trigger = nullptr;
  static bool stateFX;

  void onCreate() override;
  void onPress(bool pressed) override;

  void showDrag();
  void ChangeStateToFalse();

 private:
  void show(bool open);
  void closeToolPanels();

  SceneLookup lookup_{"FXButton"};
};
