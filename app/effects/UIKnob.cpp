/*
 * Keeps a knob's angle and derives its 0 to 1 value from it. Drag, wheel and double click all end
 * in setValue, which clamps, turns the picture through setAngle and then notifies; setAngle alone
 * notifies no one.
 */
#include "app/effects/UIKnob.h"

#include "platform/engine/Object.h"
#include "platform/ui/RoundCollider.h"
#include "platform/ui/Widget.h"

float UIKnob::value() const {
  const float span = max_angle - min_angle;
  return span != 0 ? (_angle - min_angle) / span : 0.0f;
}

void UIKnob::setValue(float v) {
  if (!(v >= 0)) v = 0;  // NaN too
  if (v > 1) v = 1;
  // With the default range, 0.75 gives -135 + 0.75 * 270 = 67.5 degrees.
  setAngle(min_angle + v * (max_angle - min_angle));
  OnValueChange.invoke(value());
}

void UIKnob::setAngle(float a) {
  // The picture turns by the difference, so a larger angle turns it clockwise on screen.
  if (foreground) foreground->transform().localRotation += _angle - a;
  _angle = a;
}

void UIKnob::onStart() {
  auto* area = object().getComponent<qv::ui::RoundCollider>();
  if (!area) area = object().addComponent<qv::ui::RoundCollider>();
  const auto* face = foreground ? foreground->getComponent<qv::ui::Widget>() : nullptr;
  if (face) area->setRadius(static_cast<float>(face->width()) * collider_scale * 0.5f);
  // setAngle only adds differences, so the picture must start in step with `_angle`.
  if (foreground) foreground->transform().localRotation = -_angle;
}

void UIKnob::onDrag(qv::Vec2 delta) { setValue(value() + delta.y * drag_amount); }

void UIKnob::onDoubleClick() { setValue(default_value); }

void UIKnob::onWheel(float notches) { setValue(value() + notches * wheel_amount); }
