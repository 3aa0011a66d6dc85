// The base of all behaviour on scene objects. The runtime calls the hooks at fixed moments of
// the frame loop (see DESIGN.md "Frame loop"); the interface kit delivers its events through
// the event hooks. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Sequence.h"

namespace qv {

class Object;
class Runtime;
struct Time;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Runtime& runtime() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  // Runs the enable or disable hook when the object is active.
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }
  bool started() const { return started_; }
  // A byte a subsystem may keep on each component to remember what kind it is, so a walk that
  // meets the same component every frame classifies it once (the interface layout does); 0
  // until set.
  uint8_t kindTag() const { return kindTag_; }
  void setKindTag(uint8_t tag) const { kindTag_ = tag; }

  // --- Lifecycle hooks -------------------------------------------------------------------
  // Creation: once, when the object is first active (for a scene: every component of the
  // scene is created before any onStart runs).
  virtual void onCreate() {}
  // Once, before this component's first frame or fixed tick.
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onFixedTick() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onAppPause(bool /*paused*/) {}
  virtual void onQuit() {}
  virtual void onDestroy() {}
  // Immediate-mode overlay drawing (developer panels): once per drawn frame, after the frame's
  // hooks, while the window's overlay frame is open (Runtime::drawOverlay). Never called in
  // headless runs, which draw nothing.
  virtual void onOverlay() {}

  // --- Interface events (sent to the components of the widget under the pointer) ---------
  virtual void onPress(bool /*pressed*/) {}
  virtual void onClick() {}
  virtual void onDoubleClick() {}
  virtual void onDrag(Vec2 /*delta*/) {}
  virtual void onDragOut() {}
  // The mouse wheel turned over this object's touch area: notches, positive up.
  virtual void onWheel(float /*notches*/) {}

  // --- Delayed calls, registered under a name so they can be cancelled --------------------
  // Runs fn after `delay` scaled seconds (and then every `repeat` seconds when repeat > 0).
  void invoke(const std::string& name, float delay, std::function<void()> fn, float repeat = 0);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();  // every delayed call of this component
  bool isInvoking(const std::string& name) const;

  // --- Timed sequences --------------------------------------------------------------------
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();

 protected:
  // Tells the runtime that something the interface shows changed on this component's object (a
  // no-op before the component is on an object). Interface kit setters call it so the next
  // layout is not skipped; it may lay out just this object's part of the tree.
  void markInterfaceChanged() const;

 private:
  friend class Object;
  friend class Runtime;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // onEnable ran without a matching onDisable
  bool dying_ = false;           // its disable and destroy hooks are running or have run
  bool destroyed_ = false;
  mutable uint8_t kindTag_ = 0;
};

}  // namespace qv
