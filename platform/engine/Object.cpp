/*
 * Links scene objects into a tree and answers two questions that depend on ancestors: whether an
 * object is effectively active, and where it sits in the world. Both answers are cached, the first
 * against the runtime's structure revision, the second behind a dirty flag pushed down the
 * subtree. Structural edits first move that revision and only then let the runtime run hooks, so
 * hooks see the finished tree. Transform edits leave the revision alone and only make world maps
 * stale, which are rebuilt on the next read.
 */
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
  // Hooks ask this of every component every frame; the answer holds until the tree's structure
  // or an active flag changes, which every such change counts in the runtime's revision.
  const uint64_t revision = runtime_.structureRevision();
  if (activeSeen_ != revision) {
    // An object switched off itself answers without asking its parent. Otherwise the recursion
    // fills the ancestors' caches too, so siblings asked later stop at their parent.
    activeCached_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
    activeSeen_ = revision;
  }
  return activeCached_;
}

void Object::setActive(bool active) {
  if (active == activeSelf_) return;
  // Read before the flag is written: activeChanged needs the old effective state to detect a flip.
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  activeChanged(wasActive);
}

void Object::activeChanged(bool wasActive) {
  // Must come before the next query, which would otherwise return the answer cached before the
  // change.
  runtime_.markStructureChanged();
  bool nowActive = activeInHierarchy();
  // Hooks follow the effective state, not the own flag: switching on a child of an inactive parent
  // takes neither branch.
  if (wasActive && !nowActive) {
    runtime_.deactivateSubtree(this);
  } else if (!wasActive && nowActive) {
    runtime_.settle();
  }
}

void Object::setParent(Object* parent) {
  // A cycle would make the walks along parent_ endless, so it is refused before any link is
  // touched.
  if (parent == this || (parent && parent->isDescendantOf(this))) {
    log::error("cannot make " + name_ + " a child of itself or of its own descendant");
    return;
  }
  bool wasActive = activeInHierarchy();
  if (parent_) {
    // Unlinking comes first, so naming the current parent again just moves this object to the end
    // of the list.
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
  // The local transform is kept, so the object may move in the world; the cached maps still
  // contain the old parent's.
  invalidateWorld();
  activeChanged(wasActive);
}

// Takes the first child matching each part and never backtracks: with two children named "a",
// "a/b" fails if only the second has a "b". An empty path gives nullptr, and a trailing slash is
// ignored.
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
  // The index counts positions after removal: in [A, B, C], moving A to 1 gives [B, A, C]. Larger
  // indices are clamped to the end.
  std::erase(list, this);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), this);
  runtime_.markStructureChanged();
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// An object is not its own descendant, which is why setParent tests for itself separately.
bool Object::isDescendantOf(const Object* other) const {
  for (const Object* o = parent_; o; o = o->parent_) {
    if (o == other) return true;
  }
  return false;
}

namespace {
// Most objects of an interface are not rotated: an unrotated transform skips the trigonometry
// (cos 0 and sin 0 are exactly 1 and 0, so the result is the same).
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

// Scales, then rotates, then translates. With a rotation of 90 degrees and scale (2, 1), the local
// point (1, 0) lands about at (0, 2) from the position.
WorldMatrix localMatrix(const Transform& t) {
  float c, s;
  rotationOf(t.localRotation, c, s);
  WorldMatrix m;
  m.a = c * t.localScale.x;
  m.b = s * t.localScale.x;
  m.c = -s * t.localScale.y;
  m.d = c * t.localScale.y;
  m.tx = t.localPosition.x;
  m.ty = t.localPosition.y;
  m.sz = t.localScale.z;
  m.tz = t.localPosition.z;
  return m;
}

// A zero scale cannot be undone; that axis is left unscaled so points stay finite.
WorldMatrix inverseLocalMatrix(const Transform& t) {
  float c, s;
  rotationOf(-t.localRotation, c, s);
  auto safe = [](float v) { return v == 0 ? 1.f : v; };
  const float ix = 1.f / safe(t.localScale.x), iy = 1.f / safe(t.localScale.y), iz = 1.f / safe(t.localScale.z);
  WorldMatrix m;
  // Undoing runs in reverse order, so the scale comes last and divides by output axis: a and c
  // share ix, b and d share iy. localMatrix groups them by input axis instead.
  m.a = c * ix;
  m.b = s * iy;
  m.c = -s * ix;
  m.d = c * iy;
  const float px = t.localPosition.x, py = t.localPosition.y;
  // Chosen so that localPosition maps to the origin: unrotated, with position 10 and scale 2 on x,
  // a = 0.5 and tx = -5, so 14 maps to 2.
  m.tx = -(m.a * px + m.c * py);
  m.ty = -(m.b * px + m.d * py);
  m.sz = iz;
  m.tz = -t.localPosition.z * iz;
  return m;
}
}  // namespace

void Object::transformChanged() {
  invalidateWorld();
  // Reported as a change of this object alone, so the layout may be redone for just its part.
  runtime_.markInterfaceChanged(this);
}

void Object::invalidateWorld() {
  if (worldDirty_) return;
  worldDirty_ = true;
  for (Object* c : children_) c->invalidateWorld();
}

void Object::updateWorld() const {
  const WorldMatrix local = localMatrix(transform_);
  const WorldMatrix inverse = inverseLocalMatrix(transform_);
  if (parent_) {
    // Asking the parent refreshes stale ancestors first, so a fresh object never hangs below a
    // stale one. The early return in invalidateWorld depends on this.
    world_ = WorldMatrix::compose(parent_->worldMatrix(), local);
    // The order is reversed for the inverse: a world point passes through the parent's inverse
    // first, then this object's own.
    inverse_ = WorldMatrix::compose(inverse, parent_->inverseWorldMatrix());
  } else {
    world_ = local;
    inverse_ = inverse;
  }
  worldDirty_ = false;
}

Vec3 Object::localToWorld(Vec3 local) const { return worldMatrix().apply(local); }

Vec3 Object::worldToLocal(Vec3 world) const { return inverseWorldMatrix().apply(world); }

Vec3 Object::worldPosition() const {
  // localPosition is already in the parent's space, so this object's own rotation and scale play
  // no part.
  return parent_ ? parent_->localToWorld(transform_.localPosition) : transform_.localPosition;
}

void Object::setWorldPosition(Vec3 position) {
  const Vec3 local = parent_ ? parent_->worldToLocal(position) : position;
  // An unchanged position leaves the caches and the interface revision alone.
  if (local == transform_.localPosition) return;
  transform_.localPosition = local;
  transformChanged();
}

// Multiplies the scales axis by axis up to the root, without regard to rotations in between.
Vec3 Object::worldScale() const {
  Vec3 s = transform_.localScale;
  for (const Object* o = parent_; o; o = o->parent_) {
    s = {s.x * o->transform_.localScale.x, s.y * o->transform_.localScale.y,
         s.z * o->transform_.localScale.z};
  }
  return s;
}

void Object::attach(std::unique_ptr<Component> component) {
  // Set before settle(), which reads the owner and may run the creation and enable hooks at once.
  component->object_ = this;
  components_.push_back(std::move(component));
  runtime_.markStructureChanged();
  runtime_.settle();
}

void Object::destroy() {
  runtime_.destroy(this);
  runtime_.markInterfaceChanged();  // the layout stops at objects waiting to be destroyed
}

void Object::dontDestroyOnLoad() {
  if (parent_) {
    log::warning("keeping " + root()->name_ + " across scene loads: only a root object can be kept, and " +
                 name_ + " is a child of it");
  }
  root()->kept_ = true;
}

}  // namespace qv
