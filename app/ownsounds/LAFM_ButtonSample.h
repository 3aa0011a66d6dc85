// A sample pad recorded through the shared sample recorder (LAFM_MainScr on `Obj_LAFM`): a tap
// on the empty pad starts a take of at most 15 s when the finger lifts, any sample pad's press
// finishes it; a tap on the filled pad plays or stops the sample, and holding it for more than
// 2 s records over it. A drag off the pad cancels the pending tap.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
class Object;
}  // namespace qv

class LAFM_MainScr;

class LAFM_ButtonSample : public qv::Component {
 public:
  float V_timer_reload = 2.0f;
  qv::Object* Obj_LAFM = nullptr;
  bool isPressed = false;
  float V_Timer = 0;

  void onCreate() override;
  void onFrame() override;
  void onPress(bool pressed) override;
  void onDragOut() override;

  void StartInit();

 private:
  LAFM_MainScr* recorder() const;
  qv::AudioSource* source() const;
  bool hasSample() const;
};
