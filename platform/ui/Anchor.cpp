/*
 * Registers the anchor with the interface root and, on each placement, works out the container
 * afresh; with no container the object stays where it is.
 */
#include "platform/ui/Anchor.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

Object* Anchor::container() const {
  if (dropped_) return nullptr;
  return containerSet_ ? container_ : object().parent();
}

void Anchor::apply() {
  Object* c = container();
  if (!c) return;
  Rect r = UiRoot::anchorRectOf(*c, object());
  Vec2 pv = pivotOffset(side_);
  Vec2 p = r.at(pv.x, pv.y);
  // A relative_ x of 0.5 in a container 200 wide shifts the point by 100 before pixel_ is added.
  p = p + Vec2{relative_.x * r.width(), relative_.y * r.height()} + pixel_;
  Vec3 pos = object().worldPosition();
  object().setWorldPosition({p.x, p.y, pos.z});
}

void Anchor::layoutPass() {
  if (mode_ == AnchorUpdate::OnUpdate || pending_) apply();
  pending_ = false;
}

void Anchor::dropContainer(const Object* target) {
  if (container() != target) return;
  // From here container() gives nullptr instead of falling back to the parent, until
  // setContainer() resets the flag.
  dropped_ = true;
  markInterfaceChanged();
}

void Anchor::onCreate() {
  if (UiRoot* r = UiRoot::find(runtime())) r->registerAnchor(this);
}

void Anchor::onEnable() {
  if (mode_ == AnchorUpdate::OnEnable) pending_ = true;
  markInterfaceChanged();
}

void Anchor::onDestroy() {
  if (UiRoot* r = UiRoot::find(runtime())) r->unregisterAnchor(this);
}

}  // namespace qv::ui
