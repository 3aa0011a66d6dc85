// The effects-view button (the object "FXbtnsprt" in the tools bar): each press flips the
// pad area between the pads (`mainall`) and the effects view (`fxall` over its background
// `fxbg`), shows `trigger` and the strip "ButtonsAnchorFX" only while the view is open, and
// lights its own Texturer. An open tools panel and the other tab views close first. The
// view's tab (FXMaster on `fxall`) opens and closes the same view; whichever did, sync()
// makes `stateFX`, the light, the strip and `trigger` follow what `fxall` shows. `stateFX`
// says the view is open; a new button starts closed. Main thread, as interface events.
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
  // Takes the view's state from `fxall` (shown: alpha at least 0.5): `stateFX`, the own
  // image, the strip "ButtonsAnchorFX" and, on closing, `trigger`.
  void sync();

 private:
  void show(bool open);
  void closeToolPanels();

  qv::app::SceneLookup lookup_{"FXButton"};
};
