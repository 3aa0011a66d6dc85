// A scene object: name, tag, active flag, parent and ordered children, a transform and its
// components. Objects are created and owned by the Runtime; destroy() is deferred to the end
// of the frame. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/WorldMatrix.h"

namespace qv {

class Runtime;

class Object {
 public:
  Object(Runtime& runtime, uint64_t id, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t id() const { return id_; }
  Runtime& runtime() const { return runtime_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  // Own flag and the effective one (own flag of this object and every ancestor).
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Runs enable / disable hooks down the subtree; deactivation also stops the subtree's
  // timed sequences and delayed calls.
  void setActive(bool active);

  Object* parent() const { return parent_; }
  // Re-parenting appends at the end of the new parent's children; nullptr makes a root.
  void setParent(Object* parent);
  size_t childCount() const { return children_.size(); }
  Object* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<Object*>& children() const { return children_; }
  // Direct child by name; "a/b" walks down. Inactive children are found too.
  Object* findChild(std::string_view path) const;
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  Object* root();
  bool isDescendantOf(const Object* other) const;

  // Handing out the transform for writing counts as a change of it: this object's and its
  // descendants' cached world maps are dropped and the runtime notes an interface change. Read
  // through a const object (std::as_const) where nothing is written. A reference kept across a
  // read of a world value must not be written through afterwards.
  Transform& transform() {
    transformChanged();
    return transform_;
  }
  const Transform& transform() const { return transform_; }
  // Local space to world space and back, cached until this object's transform or parent (or an
  // ancestor's) changes.
  const WorldMatrix& worldMatrix() const {
    if (worldDirty_) updateWorld();
    return world_;
  }
  const WorldMatrix& inverseWorldMatrix() const {
    if (worldDirty_) updateWorld();
    return inverse_;
  }
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 position);
  Vec3 worldScale() const;
  // Maps a point given in this object's local space to world space, and back.
  Vec3 localToWorld(Vec3 local) const;
  Vec3 worldToLocal(Vec3 world) const;

  // Components. addComponent runs the creation and enable hooks at once when the object is
  // active and no scene build is in progress (then they run when the build ends).
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    }
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_) {
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Object* c : children_) {
      if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Deferred to the end of the frame; children go too.
  void destroy();
  bool destroyPending() const { return destroyPending_; }
  // Keep this object (it must be a root; a child's root is kept instead) across scene loads.
  void dontDestroyOnLoad();
  bool keptAcrossLoads() const { return kept_; }

 private:
  friend class Runtime;
  void attach(std::unique_ptr<Component> component);
  void transformChanged();
  // Marks this subtree's world maps stale; a stale object's descendants are all stale already.
  void invalidateWorld();
  void updateWorld() const;
  // After a change of the own flag or the parent: enable or disable hooks down the subtree.
  void activeChanged(bool wasActive);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Object* c : children_) c->template collectInChildren<T>(out, includeInactive);
  }

  Runtime& runtime_;
  uint64_t id_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool kept_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Transform transform_;
  mutable bool worldDirty_ = true;
  mutable WorldMatrix world_, inverse_;
  // activeInHierarchy() as of the runtime's structure revision `activeSeen_` (0 = never).
  mutable uint64_t activeSeen_ = 0;
  mutable bool activeCached_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace qv
