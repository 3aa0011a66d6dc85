// A one-off tween of a plain number, owned by a scene object: after `delay` seconds it runs
// from `from` to `to` over `seconds` through an easing (in-out sine by default) and calls the
// step callback with each frame's value, the last call with `to` exactly; then it removes
// itself at the end of that frame (a pointer to it is not to be kept past then). It stops with
// its object. Scaled time. Main thread.
//
//   ValueTween::start(shine, 0, 1, 0.5f, 0, Ease::InOutSine, [this](float a) { ShineAlpha(a); });
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/ui/Easing.h"

namespace qv {
class Object;
}

namespace qv::ui {

class ValueTween : public Component {
 public:
  using Step = std::function<void(float)>;

  ValueTween(float from, float to, float seconds, float delay, Ease ease, Step onStep,
             std::function<void()> onDone = {});

  // Adds a value tween to `owner` and returns it.
  static ValueTween* start(Object& owner, float from, float to, float seconds, float delay, Ease ease,
                           Step onStep, std::function<void()> onDone = {});

  float value() const { return value_; }
  bool finished() const { return finished_; }
  // Stops without calling back again and removes the tween.
  void cancel();

  void onCreate() override;
  void onFrame() override;

 private:
  float from_, to_, seconds_, delay_;
  Ease ease_;
  Step step_;
  std::function<void()> done_;
  double start_ = 0;
  double elapsed_ = 0;
  float value_;
  bool finished_ = false;
};

}  // namespace qv::ui
