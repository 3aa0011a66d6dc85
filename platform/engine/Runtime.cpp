#include "platform/engine/Runtime.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace qv {

Runtime::Runtime(Clock& clock) : clock_(clock), lastClock_(clock.now()) {}

Runtime::~Runtime() {
  // The objects go first, with their disable and destroy hooks (which can start no new
  // sequence or delayed call on a dying component); then what is left of the sequences.
  std::vector<Object*> roots = roots_;
  std::sort(roots.begin(), roots.end(), [](Object* a, Object* b) { return a->id() < b->id(); });
  for (Object* r : roots) destroyNow(r);
  for (RunningSequence& seq : sequences_) {
    if (seq.handle) seq.handle.destroy();
  }
  sequences_.clear();
  delayed_.clear();
}

// --- Objects ---------------------------------------------------------------------------------

Object* Runtime::createObject(std::string name, Object* parent) {
  auto owned = std::make_unique<Object>(*this, nextId_++, std::move(name));
  Object* o = owned.get();
  objects_.emplace(o->id(), std::move(owned));
  live_.insert(o);
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    roots_.push_back(o);
  }
  markStructureChanged();
  return o;
}

Object* Runtime::instantiate(const std::string& name, const Template& fill, Object* parent) {
  Object* root = nullptr;
  {
    BuildScope scope(*this);
    root = createObject(name, parent);
    if (fill) fill(*root);
  }
  return root;
}

bool Runtime::alive(const Object* object) const {
  // By address, never through the pointer: it may point at an object already freed.
  return object && live_.count(object) > 0;
}

void Runtime::destroy(Object* object) {
  if (!alive(object) || object->destroyPending_) return;
  object->destroyPending_ = true;
  pendingDestroy_.push_back(object->id());
}

void Runtime::destroy(Component* component) {
  if (!component || component->destroyed_ || component->dying_) return;
  if (std::find(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), component) ==
      pendingComponentDestroy_.end()) {
    pendingComponentDestroy_.push_back(component);
  }
}

void Runtime::removeRoot(Object* object) { std::erase(roots_, object); }

void Runtime::addRoot(Object* object) { roots_.push_back(object); }

// --- Hierarchy order -------------------------------------------------------------------------

void Runtime::rebuildOrder() const {
  allOrder_.clear();
  activeOrder_.clear();
  componentOrder_.clear();
  componentActive_.clear();
  std::vector<std::pair<Object*, bool>> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.emplace_back(*it, true);
  while (!stack.empty()) {
    auto [o, parentActive] = stack.back();
    stack.pop_back();
    bool active = parentActive && o->activeSelf_;
    allOrder_.push_back(o);
    if (active) activeOrder_.push_back(o);
    for (const auto& c : o->components_) {
      componentOrder_.push_back(c.get());
      componentActive_.push_back(active ? 1 : 0);
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.emplace_back(*it, active);
  }
  orderDirty_ = false;
}

const std::vector<Object*>& Runtime::activeObjectsInOrder() const {
  if (orderDirty_) rebuildOrder();
  return activeOrder_;
}

const std::vector<Component*>& Runtime::componentsInOrder() const {
  if (orderDirty_) rebuildOrder();
  return componentOrder_;
}

std::vector<Object*> Runtime::allObjectsInOrder() const {
  if (orderDirty_) rebuildOrder();
  return allOrder_;
}

Object* Runtime::find(const std::string& name) const {
  for (Object* o : activeObjectsInOrder()) {
    if (o->name_ == name) return o;
  }
  return nullptr;
}

std::vector<Object*> Runtime::findWithTag(const std::string& tag) const {
  std::vector<Object*> out;
  for (Object* o : activeObjectsInOrder()) {
    if (o->tag_ == tag) out.push_back(o);
  }
  return out;
}

Object* Runtime::findFirstWithTag(const std::string& tag) const {
  for (Object* o : activeObjectsInOrder()) {
    if (o->tag_ == tag) return o;
  }
  return nullptr;
}

// --- Lifecycle -------------------------------------------------------------------------------

void Runtime::settle() {
  if (buildDepth_ > 0) return;
  if (settling_) {
    settleAgain_ = true;
    return;
  }
  settling_ = true;
  do {
    settleAgain_ = false;
    std::vector<Component*> order = componentsInOrder();
    for (Component* c : order) {
      if (!c->destroyed_ && !c->created_ && c->object_->activeInHierarchy()) {
        c->created_ = true;
        c->onCreate();
      }
    }
    for (Component* c : order) {
      if (!c->destroyed_ && c->created_ && c->enabled_ && !c->enableNotified_ &&
          c->object_->activeInHierarchy()) {
        c->enableNotified_ = true;
        c->onEnable();
        if (!c->started_) startsPending_ = true;
      }
    }
  } while (settleAgain_);
  settling_ = false;
}

void Runtime::deactivateSubtree(Object* object) {
  std::vector<Component*> order = componentsInOrder();
  for (Component* c : order) {
    Object* o = c->object_;
    if (o != object && !o->isDescendantOf(object)) continue;
    // An earlier disable hook may have switched the object on again.
    if (o->activeInHierarchy()) continue;
    stopSequencesOf(c);
    cancelDelayedCalls(c, nullptr);
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->onDisable();
    }
  }
}

void Runtime::runStarts() {
  while (startsPending_) {
    startsPending_ = false;
    std::vector<Component*> order = componentsInOrder();
    for (Component* c : order) {
      if (c->created_ && !c->started_ && !c->destroyed_ && c->enabled_ && c->object_->activeInHierarchy()) {
        c->started_ = true;
        c->onStart();
      }
    }
  }
}

void Runtime::callEachComponent(void (Component::*hook)()) {
  // The hooks run over a copy (a hook may change the tree, which rebuilds the order). The
  // copies live in buffers kept from the last call, so a frame allocates nothing here; a hook
  // that calls back in finds the buffers taken and copies into new ones.
  std::vector<Component*> order;
  std::vector<char> active;
  order.swap(hookOrder_);
  active.swap(hookActive_);
  order = componentsInOrder();
  // The order knows which objects were active when it was built: while no hook changes the
  // tree, the components of inactive objects are passed over without touching them or their
  // objects (most of a screen's components sit in views that are hidden). After a change every
  // component is asked again, as a hook may have switched a later object on or off.
  active = componentActive_;
  const uint64_t revision = structureRevision_;
  for (size_t i = 0; i < order.size(); ++i) {
    Component* c = order[i];
    if (revision == structureRevision_ ? !active[i] : !c->object_->activeInHierarchy()) continue;
    if (c->started_ && !c->destroyed_ && c->enabled_) (c->*hook)();
  }
  order.swap(hookOrder_);
  active.swap(hookActive_);
}

void Runtime::runFixedTicks(double frameTime) {
  if (!(time_.fixedDeltaTime > 0)) {
    log::error("fixed tick length must be positive; using 0.02 s");
    time_.fixedDeltaTime = 0.02f;
  }
  const double dt = time_.fixedDeltaTime;
  const double saved = time_.time;
  const float savedDelta = time_.deltaTime;
  while (fixedTime_ + dt <= frameTime + 1e-9) {
    fixedTime_ += dt;
    ++time_.fixedTickCount;
    time_.inFixedTick = true;
    time_.time = fixedTime_;
    time_.deltaTime = time_.fixedDeltaTime;
    runStarts();
    callEachComponent(&Component::onFixedTick);
  }
  time_.inFixedTick = false;
  time_.time = saved;
  time_.deltaTime = savedDelta;
}

void Runtime::runFrameHooks() {
  runStarts();
  callEachComponent(&Component::onFrame);
}

void Runtime::drawOverlay() { callEachComponent(&Component::onOverlay); }

void Runtime::setAppPaused(bool paused) {
  std::vector<Component*> order = componentsInOrder();
  for (Component* c : order) {
    if (c->created_ && !c->destroyed_ && c->enabled_ && c->object_->activeInHierarchy())
      c->onAppPause(paused);
  }
}

void Runtime::quit() {
  if (quitDone_) return;
  quitDone_ = true;
  app_.quit();
  std::vector<Component*> order = componentsInOrder();
  for (Component* c : order) {
    if (c->created_ && !c->destroyed_ && c->enabled_ && c->object_->activeInHierarchy()) c->onQuit();
  }
}

void Runtime::addStage(Stage stage, std::function<void()> fn) {
  stages_[static_cast<int>(stage)].push_back(std::move(fn));
}

void Runtime::step() {
  double now = clock_.now();
  // The first frame's duration counts from the runtime's construction.
  double real = std::max(0.0, now - lastClock_);
  lastClock_ = now;

  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(real);
  time_.unscaledTime += real;
  time_.realtimeSinceStartup = now;
  double scaled = std::min(real, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
  time_.deltaTime = static_cast<float>(scaled);
  time_.time += scaled;

  for (auto& fn : stages_[static_cast<int>(Stage::FrameStart)]) fn();
  input_.beginFrame();
  runStarts();
  for (auto& fn : stages_[static_cast<int>(Stage::Input)]) fn();
  runFixedTicks(time_.time);
  runFrameHooks();
  runDelayedCalls();
  runSequences();
  runDeferred();
  for (auto& fn : stages_[static_cast<int>(Stage::EndOfFrame)]) fn();
  for (auto& fn : stages_[static_cast<int>(Stage::Render)]) fn();
  if (app_.quitRequested()) quit();
}

}  // namespace qv
