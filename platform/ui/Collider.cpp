#include "platform/ui/Collider.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

bool Collider::containsWorld(Vec2 world) const {
  return containsLocal(object().worldToLocal({world.x, world.y, 0}).xy());
}

Vec2 Collider::worldCenter() const { return object().localToWorld({center_.x, center_.y, 0}).xy(); }

void Collider::onDestroy() {
  // The dispatcher may hold this object as pressed or hovered; it must not outlive it there.
  if (UiRoot* r = UiRoot::find(runtime())) r->events().forget(&object());
}

void Collider::onDisable() {
  if (UiRoot* r = UiRoot::find(runtime())) r->events().colliderDisabled(&object());
}

}  // namespace qv::ui
