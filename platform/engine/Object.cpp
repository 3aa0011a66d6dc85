#include "platform/engine/Object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

namespace qv {

Object::Object(Runtime& runtime, uint64_t id, std::string name)
    : runtime_(runtime), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void Object::setActive(bool active) {
  if (active == activeSelf_) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  activeChanged(wasActive);
}

void Object::activeChanged(bool wasActive) {
  runtime_.markStructureChanged();
  bool nowActive = activeInHierarchy();
  if (wasActive && !nowActive) {
    runtime_.deactivateSubtree(this);
  } else if (!wasActive && nowActive) {
    runtime_.settle();
  }
}

void Object::setParent(Object* parent) {
  if (parent == this || (parent && parent->isDescendantOf(this))) {
    log::error("cannot make " + name_ + " a child of itself or of its own descendant");
    return;
  }
  bool wasActive = activeInHierarchy();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    runtime_.removeRoot(this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    runtime_.addRoot(this);
  }
  activeChanged(wasActive);
}

Object* Object::findChild(std::string_view path) const {
  const Object* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* c : current->children_) {
      if (c->name_ == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current == this ? nullptr : const_cast<Object*>(current);
}

size_t Object::siblingIndex() const {
  const std::vector<Object*>& list = parent_ ? parent_->children_ : runtime_.roots();
  auto it = std::find(list.begin(), list.end(), this);
  return static_cast<size_t>(it - list.begin());
}

void Object::setSiblingIndex(size_t index) {
  if (!parent_) return;
  std::vector<Object*>& list = parent_->children_;
  std::erase(list, this);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), this);
  runtime_.markStructureChanged();
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool Object::isDescendantOf(const Object* other) const {
  for (const Object* o = parent_; o; o = o->parent_) {
    if (o == other) return true;
  }
  return false;
}

namespace {
// Most objects of an interface are not rotated, and the interface maps points through every
// ancestor many times a frame: an unrotated transform skips the trigonometry (cos 0 and sin 0
// are exactly 1 and 0, so the result is the same).
inline void rotationOf(float degrees, float& c, float& s) {
  if (degrees == 0.f) {
    c = 1.f;
    s = 0.f;
    return;
  }
  const float rad = degrees * std::numbers::pi_v<float> / 180.f;
  c = std::cos(rad);
  s = std::sin(rad);
}

Vec3 applyLocal(const Transform& t, Vec3 p) {
  float c, s;
  rotationOf(t.localRotation, c, s);
  float x = p.x * t.localScale.x, y = p.y * t.localScale.y;
  return {x * c - y * s + t.localPosition.x, x * s + y * c + t.localPosition.y,
          p.z * t.localScale.z + t.localPosition.z};
}
Vec3 invertLocal(const Transform& t, Vec3 p) {
  float c, s;
  rotationOf(-t.localRotation, c, s);
  float x = p.x - t.localPosition.x, y = p.y - t.localPosition.y;
  float rx = x * c - y * s, ry = x * s + y * c;
  auto safe = [](float v) { return v == 0 ? 1.f : v; };
  return {rx / safe(t.localScale.x), ry / safe(t.localScale.y),
          (p.z - t.localPosition.z) / safe(t.localScale.z)};
}
}  // namespace

Vec3 Object::localToWorld(Vec3 local) const {
  Vec3 p = applyLocal(transform_, local);
  return parent_ ? parent_->localToWorld(p) : p;
}

Vec3 Object::worldToLocal(Vec3 world) const {
  Vec3 p = parent_ ? parent_->worldToLocal(world) : world;
  return invertLocal(transform_, p);
}

Vec3 Object::worldPosition() const {
  return parent_ ? parent_->localToWorld(transform_.localPosition) : transform_.localPosition;
}

void Object::setWorldPosition(Vec3 position) {
  transform_.localPosition = parent_ ? parent_->worldToLocal(position) : position;
}

Vec3 Object::worldScale() const {
  Vec3 s = transform_.localScale;
  for (const Object* o = parent_; o; o = o->parent_) {
    s = {s.x * o->transform_.localScale.x, s.y * o->transform_.localScale.y,
         s.z * o->transform_.localScale.z};
  }
  return s;
}

void Object::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  components_.push_back(std::move(component));
  runtime_.markStructureChanged();
  runtime_.settle();
}

void Object::destroy() { runtime_.destroy(this); }

void Object::dontDestroyOnLoad() {
  if (parent_) {
    log::warning("keeping " + root()->name_ + " across scene loads: only a root object can be kept, and " +
                 name_ + " is a child of it");
  }
  root()->kept_ = true;
}

}  // namespace qv
