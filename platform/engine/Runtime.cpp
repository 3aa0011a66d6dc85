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
  std::vector<std::pair<Object*, bool>> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.emplace_back(*it, true);
  while (!stack.empty()) {
    auto [o, parentActive] = stack.back();
    stack.pop_back();
    bool active = parentActive && o->activeSelf_;
    allOrder_.push_back(o);
    if (active) activeOrder_.push_back(o);
    for (const auto& c : o->components_) componentOrder_.push_back(c.get());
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
  std::vector<Component*> order = componentsInOrder();
  for (Component* c : order) {
    if (c->started_ && !c->destroyed_ && c->enabled_ && c->object_->activeInHierarchy()) (c->*hook)();
  }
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

// --- Deferred destroys and scene loads ------------------------------------------------------

void Runtime::finishComponent(Component* c) {
  // Marked first: hooks of a dying component can start no sequence or delayed call, and a
  // second destroy request for it is ignored.
  c->dying_ = true;
  stopSequencesOf(c);
  cancelDelayedCalls(c, nullptr);
  if (c->enableNotified_) {
    c->enableNotified_ = false;
    c->onDisable();
  }
  if (c->created_) c->onDestroy();
  c->destroyed_ = true;
  std::erase(pendingComponentDestroy_, c);
}

std::vector<Object*> Runtime::subtreeOf(Object* object) const {
  std::vector<Object*> subtree;
  std::vector<Object*> stack{object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    subtree.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return subtree;
}

void Runtime::destroyNow(Object* object) {
  // The hooks of a dying subtree may change it: add components, create children, move children
  // out. So the walk repeats until every component still in the subtree has had its hooks, and
  // only what is in the subtree then is freed (a child moved out lives on).
  auto inSubtree = [object](const Object* o) { return o == object || o->isDescendantOf(object); };
  bool finished = false;
  for (int pass = 0; pass < 16 && !finished; ++pass) {
    finished = true;
    for (Object* o : subtreeOf(object)) {
      if (!inSubtree(o)) continue;  // moved out by a hook earlier in this pass
      o->destroyPending_ = true;
      std::vector<Component*> components;
      for (const auto& c : o->components_) components.push_back(c.get());
      for (Component* c : components) {
        if (c->destroyed_) continue;
        finishComponent(c);
        finished = false;
      }
    }
  }
  if (!finished) log::warning("destroying " + object->name() + ": its destroy hooks keep adding components");
  if (object->parent_) {
    std::erase(object->parent_->children_, object);
  } else {
    removeRoot(object);
  }
  std::vector<Object*> subtree = subtreeOf(object);
  std::erase_if(pendingComponentDestroy_, [&](Component* c) {
    return std::find(subtree.begin(), subtree.end(), c->object_) != subtree.end();
  });
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    live_.erase(*it);
    objects_.erase((*it)->id());
  }
  markStructureChanged();
}

void Runtime::unloadScene() {
  std::vector<Object*> roots;
  for (Object* r : roots_) {
    if (!r->kept_) roots.push_back(r);
  }
  std::sort(roots.begin(), roots.end(), [](Object* a, Object* b) { return a->id() < b->id(); });
  for (Object* r : roots) {
    if (alive(r)) destroyNow(r);
  }
}

void Runtime::runDeferred() {
  // Hooks run by a destroy may destroy more; keep going until nothing is left (bounded).
  for (int round = 0; round < 64 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty());
       ++round) {
    // One at a time from the front: a hook may queue or finish others, and a finished
    // component is off the list before it is freed.
    while (!pendingComponentDestroy_.empty()) {
      Component* c = pendingComponentDestroy_.front();
      pendingComponentDestroy_.erase(pendingComponentDestroy_.begin());
      Object* o = c->object_;
      if (c->destroyed_) continue;
      finishComponent(c);
      auto it = std::find_if(o->components_.begin(), o->components_.end(),
                             [c](const auto& p) { return p.get() == c; });
      if (it != o->components_.end()) o->components_.erase(it);
      markStructureChanged();
    }
    std::vector<uint64_t> ids;
    ids.swap(pendingDestroy_);
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids) {
      auto it = objects_.find(id);
      if (it != objects_.end()) destroyNow(it->second.get());
    }
  }
  if (pendingScene_) {
    const SceneEntry* scene = pendingScene_;
    pendingScene_ = nullptr;
    unloadScene();
    if (pendingScene_) {
      log::warning("a scene load asked for while the old scene was unloading is ignored");
      pendingScene_ = nullptr;
    }
    buildScene(*scene);
  }
  // Sequences stopped during this frame are freed here, outside any resume.
  std::erase_if(sequences_, [](RunningSequence& s) {
    if (s.owner) return false;
    if (s.handle) s.handle.destroy();
    return true;
  });
}

// --- Scenes ----------------------------------------------------------------------------------

void Runtime::registerScene(const std::string& name, int buildIndex, SceneBuilder builder) {
  scenes_.push_back({name, buildIndex, std::move(builder)});
}

const Runtime::SceneEntry* Runtime::sceneByName(const std::string& name) const {
  for (const SceneEntry& s : scenes_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Runtime::SceneEntry* Runtime::sceneByIndex(int index) const {
  for (const SceneEntry& s : scenes_) {
    if (s.buildIndex == index) return &s;
  }
  return nullptr;
}

bool Runtime::loadScene(const std::string& name) {
  pendingScene_ = sceneByName(name);
  if (!pendingScene_) log::error("no scene named " + name);
  return pendingScene_ != nullptr;
}

bool Runtime::loadScene(int buildIndex) {
  pendingScene_ = sceneByIndex(buildIndex);
  if (!pendingScene_) log::error("no scene with build index " + std::to_string(buildIndex));
  return pendingScene_ != nullptr;
}

bool Runtime::loadSceneNow(const std::string& name) {
  const SceneEntry* scene = sceneByName(name);
  if (!scene) {
    log::error("no scene named " + name);
    return false;
  }
  unloadScene();
  buildScene(*scene);
  return true;
}

int Runtime::activeSceneIndex() const {
  const SceneEntry* s = sceneByName(activeScene_);
  return s ? s->buildIndex : -1;
}

void Runtime::buildScene(const SceneEntry& scene) {
  activeScene_ = scene.name;
  BuildScope scope(*this);
  scene.builder(*this);
}

// --- Timed sequences -------------------------------------------------------------------------

void Runtime::startSequence(Component* owner, Sequence::Handle handle, SequenceId id) {
  handle.promise().runtime = this;
  sequences_.push_back({owner, id, handle});
  handle.resume();
  for (RunningSequence& s : sequences_) {
    if (s.id == id && handle.done()) s.owner = nullptr;  // finished without waiting
  }
}

void Runtime::stopSequence(Component* owner, SequenceId id) {
  for (RunningSequence& s : sequences_) {
    if (s.owner == owner && s.id == id) s.owner = nullptr;
  }
}

void Runtime::stopSequencesOf(const Component* owner) {
  for (RunningSequence& s : sequences_) {
    if (s.owner == owner) s.owner = nullptr;
  }
}

void Runtime::runSequences() {
  // Index loop: a resumed sequence may start others (they wait for the next frame's check).
  size_t count = sequences_.size();
  for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
    if (!sequences_[i].owner) continue;
    Sequence::Handle h = sequences_[i].handle;
    SequenceWait& w = h.promise().wait;
    // Like a frame wait, no wait ends in the frame it began in (a zero-second wait included).
    if (w.kind != SequenceWait::Kind::None && time_.frameCount <= w.afterFrame) continue;
    bool ready = false;
    switch (w.kind) {
      case SequenceWait::Kind::None:
        ready = true;
        break;
      case SequenceWait::Kind::ScaledSeconds:
        ready = time_.time + 1e-9 >= w.until;
        break;
      case SequenceWait::Kind::RealSeconds:
        ready = time_.unscaledTime + 1e-9 >= w.until;
        break;
      case SequenceWait::Kind::NextFrame:
        ready = time_.frameCount > w.afterFrame;
        break;
      case SequenceWait::Kind::Condition:
        ready = !w.condition || w.condition();
        break;
    }
    if (!ready) continue;
    w = {};
    h.resume();
    if (h.done()) sequences_[i].owner = nullptr;
  }
}

// --- Delayed calls ---------------------------------------------------------------------------

void Runtime::addDelayedCall(Component* owner, const std::string& name, float delay, float repeat,
                             std::function<void()> fn) {
  if (!owner || owner->destroyed_ || owner->dying_ || !owner->object_->activeInHierarchy()) return;
  delayed_.push_back(
      {owner, name, time_.time + std::max(0.f, delay), repeat, std::move(fn), delayedOrder_++});
}

void Runtime::cancelDelayedCalls(const Component* owner, const std::string* name) {
  std::erase_if(delayed_,
                [&](const DelayedCall& d) { return d.owner == owner && (!name || d.name == *name); });
}

bool Runtime::hasDelayedCall(const Component* owner, const std::string& name) const {
  return std::any_of(delayed_.begin(), delayed_.end(),
                     [&](const DelayedCall& d) { return d.owner == owner && d.name == name; });
}

void Runtime::runDelayedCalls() {
  std::vector<std::pair<double, uint64_t>> due;
  for (const DelayedCall& d : delayed_) {
    if (d.due <= time_.time + 1e-9) due.emplace_back(d.due, d.order);
  }
  std::sort(due.begin(), due.end());
  for (auto [when, order] : due) {
    auto find = [&, order = order] {
      return std::find_if(delayed_.begin(), delayed_.end(),
                          [order](const DelayedCall& d) { return d.order == order; });
    };
    auto it = find();
    if (it == delayed_.end()) continue;  // cancelled by an earlier call
    std::function<void()> fn = it->fn;
    if (it->repeat <= 0) delayed_.erase(it);
    fn();
    it = find();
    if (it != delayed_.end()) it->due += it->repeat;
  }
}

}  // namespace qv
