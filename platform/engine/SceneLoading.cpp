// The runtime's deferred destroys and scene loads: what a frame asked to destroy or load is
// done at its end, in object order, never while the tree is walked.
#include <algorithm>

#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

namespace qv {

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

}  // namespace qv
