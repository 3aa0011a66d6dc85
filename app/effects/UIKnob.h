// A plain rotary control, the pan knob of a group slider: a vertical drag or the mouse wheel
// turns `foreground` between `min_angle` and `max_angle` degrees (value 0 to 1, 0.5 in the
// middle), a double click puts it back to `default_value`, and every change runs
// `OnValueChange` (the scene wires PanVolume::goKnob there). It stores nothing. Before the
// first frame it takes a round touch area the size of its foreground. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/CallbackList.h"

namespace qv {
class Object;
}

class UIKnob : public qv::Component {
 public:
  qv::Object* foreground = nullptr;
  float min_angle = -135.0f;
  float max_angle = 135.0f;
  float drag_amount = 0.005f;
  float default_value = 0.5f;
  float collider_scale = 1.0f;
  qv::ui::CallbackList<float> OnValueChange;
  qv::Vec3 pos;
  // Value change per notch of the mouse wheel.
  float wheel_amount = 0.05f;

  float value() const;
  void setValue(float v);
  float angle() const { return _angle; }
  void setAngle(float a);

  void onStart() override;
  void onDrag(qv::Vec2 delta) override;
  void onDoubleClick() override;
  void onWheel(float notches) override;

 private:
  float _angle = 0;
};
