// A round touch area (centre and radius in the object's local space), for knobs. Main thread.
#pragma once

#include "platform/ui/Collider.h"

namespace qv::ui {

class RoundCollider final : public Collider {
 public:
  RoundCollider() = default;
  explicit RoundCollider(float radius) : radius_(radius) {}

  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r; }
  bool containsLocal(Vec2 p) const override { return (p - center()).length() <= radius_; }

 private:
  float radius_ = 50;
};

}  // namespace qv::ui
