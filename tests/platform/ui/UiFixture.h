// A headless interface: a runtime on a virtual clock with a "UI Root" object carrying the
// interface root, and helpers that place widgets and send pointer events in virtual-screen
// pixels (origin top left, y down).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::ui::test {

// Writes every interface event it gets as "<name>.<event>".
class EventLog : public Component {
 public:
  explicit EventLog(std::vector<std::string>& out) : out_(out) {}
  void onPress(bool p) override { add(p ? "press" : "release"); }
  void onClick() override { add("click"); }
  void onDoubleClick() override { add("double"); }
  void onDrag(Vec2 d) override {
    add("drag");
    drags.push_back(d);
  }
  void onDragOut() override { add("dragout"); }
  void onWheel(float n) override {
    add("wheel");
    wheels.push_back(n);
  }
  std::vector<Vec2> drags;
  std::vector<float> wheels;

 private:
  void add(const std::string& e) { out_.push_back(object().name() + "." + e); }
  std::vector<std::string>& out_;
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    rootObject = rt.createObject("UI Root");
    root = rootObject->addComponent<UiRoot>();
  }

  void frame(double dt = 1.0 / 60) {
    clock.advance(dt);
    rt.step();
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) frame(dt);
  }

  // A widget (of kind W) of the given size whose centre is at a virtual-screen point,
  // optionally with a box collider of its size.
  template <class W = Widget>
  Object* place(const std::string& name, float vx, float vy, int w, int h, int depth, bool collider = true,
                Object* parent = nullptr) {
    Object* o = rt.createObject(name, parent ? parent : rootObject);
    auto* widget = o->addComponent<W>();
    widget->setSize(w, h);
    widget->setDepth(depth);
    Vec2 world = root->virtualToWorld({vx, vy});
    o->setWorldPosition({world.x, world.y, 0});
    if (collider) o->addComponent<BoxCollider>(Vec2{static_cast<float>(w), static_cast<float>(h)});
    return o;
  }

  void pointer(PointerEvent::Kind kind, float vx, float vy) {
    rt.input().pushPointer({kind, root->virtualToScreen({vx, vy})});
  }
  void down(float vx, float vy) { pointer(PointerEvent::Kind::Down, vx, vy); }
  void move(float vx, float vy) { pointer(PointerEvent::Kind::Move, vx, vy); }
  void up(float vx, float vy) { pointer(PointerEvent::Kind::Up, vx, vy); }
  void tap(float vx, float vy) {
    down(vx, vy);
    frame();
    up(vx, vy);
    frame();
  }

  VirtualClock clock;
  Runtime rt{clock};
  Object* rootObject;
  UiRoot* root;
};

}  // namespace qv::ui::test
