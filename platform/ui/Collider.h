// A touch area on a scene object: the event dispatcher hit tests enabled colliders of active
// objects and sends the pointer's events to the object whose collider is on top. Subclasses give
// the shape (box or round) in the object's local space. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv::ui {

class Collider : public Component {
 public:
  Vec2 center() const { return center_; }
  void setCenter(Vec2 c) { center_ = c; }
  // Whether a point in the object's local space lies inside the area.
  virtual bool containsLocal(Vec2 local) const = 0;
  // Whether a world point lies inside (through the object's transform).
  bool containsWorld(Vec2 world) const;
  // The area's centre in world space (scripts tap here).
  Vec2 worldCenter() const;

  void onDestroy() override;
  void onDisable() override;

 private:
  Vec2 center_;
};

}  // namespace qv::ui
