// The XY effect pad (the object "FXController" inside "FX_panel"). While a finger is on it
// the whole mix goes through the effect the switches selected (`V_type`: 0 low-pass,
// 1 high-pass, 2 delay, 3 reverb) and the finger's position sets the effect's two
// parameters: x the first (cut-off, delay time, tail level), y the second (resonance, decay,
// reflections). A round marker follows the finger inside the square and fades in while
// touched; the release routes back to the plain group, returns the marker to the centre and
// the parameters to their centre values.
//
// Each event applies the point where the marker stood before that event moves it, so the
// sound follows the finger one event behind. A marker as large as the pad has no travel on
// that axis and gives 0 there. Main thread, as interface events.
#pragma once

#include "app/effects/SceneLookup.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv {
class Object;
}
namespace qv::ui {
class TweenAlpha;
}

class Mixer;

class FXSquer_Scr : public qv::Component {
 public:
  int V_type = 0;
  qv::Object* circle = nullptr;
  qv::Object* FX_panel = nullptr;
  qv::ui::TweenAlpha* circleFade = nullptr;
  qv::Object* FXBiquad = nullptr;
  qv::Object* roots = nullptr;
  qv::Vec3 Set;
  qv::Vec3 dz;
  qv::Vec2 V_delay;
  qv::Vec2 V_hiPass;
  qv::Vec2 V_lowPass;
  qv::Vec2 V_reverb;

  qv::Vec2 V_delay_sv() const { return V_delay; }
  qv::Vec2 V_hiPass_sv() const { return V_hiPass; }
  qv::Vec2 V_lowPass_sv() const { return V_lowPass; }
  qv::Vec2 V_reverb_sv() const { return V_reverb; }
  void V_delay_sv(qv::Vec2 p);
  void V_hiPass_sv(qv::Vec2 p);
  void V_lowPass_sv(qv::Vec2 p);
  void V_reverb_sv(qv::Vec2 p);

  void onCreate() override;
  void onStart() override;
  void onPress(bool pressed) override;
  void onDrag(qv::Vec2 delta) override;
  void onDisable() override;

  void SetPoint();
  void OnCurrent();
  void OffAll();

  // A finger is on the pad.
  bool held() const { return held_; }

 private:
  Mixer* mixer();
  void applyByType(qv::Vec2 p);
  void follow();
  qv::Vec3 pointerToMarker();
  void playTweens(bool forward);
  void moveMarker(qv::Vec3 local);

  bool held_ = false;
  qv::app::SceneLookup lookup_{"FXSquer_Scr"};
};
