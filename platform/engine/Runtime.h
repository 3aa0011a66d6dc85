// The engine runtime: owns the scene tree and runs the frame loop of DESIGN.md.
//
// One step() is one frame: input → interface events (Stage::Input) → fixed ticks → frame hooks
// → due delayed calls and timed sequences → deferred destroys and scene loads → Stage::EndOfFrame
// (the audio flush) → Stage::Render. Searches return active objects in hierarchy order (roots in
// creation order, then depth first in child order). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Services.h"
#include "platform/engine/Time.h"

namespace qv {

// Fills a freshly created root object (and its subtree) of a template or a scene.
using Template = std::function<void(Object& root)>;
using SceneBuilder = std::function<void(Runtime&)>;

class Runtime {
 public:
  enum class Stage { FrameStart, Input, EndOfFrame, Render };

  explicit Runtime(Clock& clock);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- Objects ---------------------------------------------------------------------------
  Object* createObject(std::string name, Object* parent = nullptr);
  // Builds a template under `parent`; creation and enable hooks run when it is complete.
  Object* instantiate(const std::string& name, const Template& fill, Object* parent = nullptr);
  void destroy(Object* object);        // deferred to the end of the frame
  void destroy(Component* component);  // likewise
  // While a build scope is open, creation and enable hooks wait; they run for the whole
  // build, in hierarchy order, when the outermost scope closes.
  class BuildScope {
   public:
    explicit BuildScope(Runtime& r) : r_(r) { ++r_.buildDepth_; }
    ~BuildScope() {
      if (--r_.buildDepth_ == 0) r_.settle();
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Runtime& r_;
  };

  const std::vector<Object*>& roots() const { return roots_; }
  bool alive(const Object* object) const;

  // --- Searches (active objects only, hierarchy order) ----------------------------------
  Object* find(const std::string& name) const;
  std::vector<Object*> findWithTag(const std::string& tag) const;
  Object* findFirstWithTag(const std::string& tag) const;
  template <class T>
  std::vector<T*> findComponents() const {
    std::vector<T*> out;
    for (Object* o : activeObjectsInOrder()) {
      for (T* t : o->getComponents<T>()) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* findComponent() const {
    for (Object* o : activeObjectsInOrder()) {
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  // Every object (active or not) in hierarchy order.
  std::vector<Object*> allObjectsInOrder() const;

  // --- Scenes ----------------------------------------------------------------------------
  void registerScene(const std::string& name, int buildIndex, SceneBuilder builder);
  // Loads at the end of this frame: objects not kept are destroyed, then the new scene is
  // built and runs creation and enable; its start hooks run before its first frame.
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  // Unloads the current scene (objects not kept) and builds this one right away (the first
  // scene at start-up, and tests).
  bool loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneIndex() const;

  // --- Frame loop ------------------------------------------------------------------------
  void step();
  void addStage(Stage stage, std::function<void()> fn);
  // Runs the overlay hook of every started, enabled component on an active object, in
  // hierarchy order. The display calls it between its overlay's begin and end of a frame.
  void drawOverlay();
  // Runs every component's quit hook once (the loop owner calls it when quitting).
  void quit();
  // The window lost or regained the foreground.
  void setAppPaused(bool paused);

  // --- Idle frames -----------------------------------------------------------------------
  // The desktop loop sleeps while the picture stands still. A component that needs the next
  // frame soon whatever is drawn (an action waiting for an audio frame) asks during a frame.
  void requestFrame() { frameRequestedAt_ = time_.frameCount; }
  // Asks for a frame once real time (Time::unscaledTime) reaches `unscaledTime`: an animation
  // that steps at a low rate says when its next step is. Asked again each frame, as requestFrame.
  void requestFrameAt(double unscaledTime) {
    if (frameAtAskedIn_ != time_.frameCount || unscaledTime < frameAt_) frameAt_ = unscaledTime;
    frameAtAskedIn_ = time_.frameCount;
  }
  // Real seconds from the last frame to the first thing due: 0 after a request in that frame
  // or with a sequence waiting for the next frame; the earliest delayed call, timed wait or
  // frame asked for at a time otherwise; infinity when nothing is timed (a wait on a
  // condition counts as untimed).
  double secondsUntilDue() const;

  const Time& time() const { return time_; }
  Time& timeSettings() { return time_; }  // timeScale, targetFrameRate, fixedDeltaTime
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Application& app() { return app_; }
  const Application& app() const { return app_; }
  Services& services() { return services_; }
  template <class T>
  T* service() const {
    return services_.get<T>();
  }

  // --- Used by Component and Object -------------------------------------------------------
  void settle();
  // Any change of objects, children, active flags or components.
  void markStructureChanged() {
    orderDirty_ = true;
    ++structureRevision_;
    markInterfaceChanged();
  }
  uint64_t structureRevision() const { return structureRevision_; }
  // Counts every change that can move, show, hide, size or restyle part of the interface:
  // structure, transforms, enabled flags and the interface kit's own properties. The interface
  // root lays out again only when it moved on.
  uint64_t interfaceRevision() const { return interfaceRevision_; }
  // A change that may reach anywhere in the interface.
  void markInterfaceChanged() {
    ++interfaceRevision_;
    wholeInterfaceChangedAt_ = interfaceRevision_;
  }
  // A change of `where` alone: its transform, or a property of one of its components. What it
  // moves is `where` and what hangs below it, plus whatever reads their rectangles, so the
  // interface root may lay out just that part again.
  void markInterfaceChanged(Object* where) {
    ++interfaceRevision_;
    localChanges_[interfaceRevision_ % kLocalChanges] = where;
  }
  // The objects of every change after `revision`, in order (with repeats), when all of them were
  // changes of one object and are still remembered (the last kLocalChanges are); false when a
  // change since then may reach anywhere. The objects are alive: removing one is a change of the
  // structure.
  bool localInterfaceChangesSince(uint64_t revision, std::vector<Object*>& out) const {
    if (revision < wholeInterfaceChangedAt_ || interfaceRevision_ - revision > kLocalChanges) return false;
    for (uint64_t r = revision + 1; r <= interfaceRevision_; ++r) out.push_back(localChanges_[r % kLocalChanges]);
    return true;
  }
  void requestStarts() { startsPending_ = true; }
  void startSequence(Component* owner, Sequence::Handle handle, SequenceId id);
  SequenceId nextSequenceId() { return nextSequenceId_++; }
  void stopSequence(Component* owner, SequenceId id);
  void stopSequencesOf(const Component* owner);
  void addDelayedCall(Component* owner, const std::string& name, float delay, float repeat,
                      std::function<void()> fn);
  void cancelDelayedCalls(const Component* owner, const std::string* name);
  bool hasDelayedCall(const Component* owner, const std::string& name) const;
  void deactivateSubtree(Object* object);
  void removeRoot(Object* object);
  void addRoot(Object* object);

 private:
  struct RunningSequence {
    Component* owner;
    SequenceId id;
    Sequence::Handle handle;
  };
  struct DelayedCall {
    Component* owner;
    std::string name;
    double due;
    float repeat;
    std::function<void()> fn;
    uint64_t order;
  };
  struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
  };

  const std::vector<Object*>& activeObjectsInOrder() const;
  const std::vector<Component*>& componentsInOrder() const;
  void rebuildOrder() const;
  void runStarts();
  void runFixedTicks(double frameTime);
  void runFrameHooks();
  void runDelayedCalls();
  void runSequences();
  void runDeferred();
  void destroyNow(Object* object);
  void finishComponent(Component* component);
  std::vector<Object*> subtreeOf(Object* object) const;
  void unloadScene();
  void callEachComponent(void (Component::*hook)());
  void buildScene(const SceneEntry& scene);
  const SceneEntry* sceneByName(const std::string& name) const;
  const SceneEntry* sceneByIndex(int index) const;

  Clock& clock_;
  Time time_;
  Input input_;
  Application app_;
  Services services_;

  std::map<uint64_t, std::unique_ptr<Object>> objects_;
  std::unordered_set<const Object*> live_;
  std::vector<Object*> roots_;
  uint64_t nextId_ = 1;
  int buildDepth_ = 0;
  bool settling_ = false;
  bool settleAgain_ = false;
  bool startsPending_ = false;

  mutable bool orderDirty_ = true;
  uint64_t structureRevision_ = 1;
  uint64_t interfaceRevision_ = 1;
  uint64_t wholeInterfaceChangedAt_ = 1;
  static constexpr uint64_t kLocalChanges = 64;
  std::array<Object*, kLocalChanges> localChanges_{};
  mutable std::vector<Object*> allOrder_;
  mutable std::vector<Object*> activeOrder_;
  mutable std::vector<Component*> componentOrder_;
  mutable std::vector<char> componentActive_;  // per componentOrder_ entry: its object was active
  // Kept for callEachComponent's copies of the two above.
  std::vector<Component*> hookOrder_;
  std::vector<char> hookActive_;

  std::vector<uint64_t> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<SceneEntry> scenes_;
  const SceneEntry* pendingScene_ = nullptr;
  std::string activeScene_;

  std::vector<RunningSequence> sequences_;
  SequenceId nextSequenceId_ = 1;
  std::vector<DelayedCall> delayed_;
  int64_t frameRequestedAt_ = -1;
  int64_t frameAtAskedIn_ = -1;
  double frameAt_ = 0;
  uint64_t delayedOrder_ = 0;

  std::vector<std::function<void()>> stages_[4];
  double lastClock_ = 0;
  bool quitDone_ = false;
  double fixedTime_ = 0;
};

}  // namespace qv
