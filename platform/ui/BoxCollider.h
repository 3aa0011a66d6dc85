// A rectangular touch area (centre and size in the object's local space). A widget with
// autoResizeBoxCollider keeps it the size of its rectangle. Main thread.
#pragma once

#include "platform/ui/Collider.h"

namespace qv::ui {

class BoxCollider final : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec2 size) : size_(size) {}

  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }
  bool containsLocal(Vec2 p) const override {
    Vec2 d = p - center();
    return d.x >= -size_.x * 0.5f && d.x <= size_.x * 0.5f && d.y >= -size_.y * 0.5f && d.y <= size_.y * 0.5f;
  }

 private:
  Vec2 size_{100, 100};
};

}  // namespace qv::ui
