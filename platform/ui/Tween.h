// The base of the property tweens on scene objects (position, scale, alpha, colour). A tween
// runs a factor from 0 to 1 (forward) or from where it stands back to 0 (reverse) over its
// duration, after its delay, through its curve, and applies the eased factor to its property.
// The component's enabled flag is its playing state: a new tween is stopped, the play calls
// enable it, and it disables itself when a one-shot run ends; then the finish callbacks run
// (they get the tween, whose direction() says which way it ran). Looping and ping-pong styles
// never finish. Time is scaled unless ignoreTimeScale is set. Main thread.
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/ui/CallbackList.h"

namespace qv::ui {

class Tween : public Component {
 public:
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
  enum class Style { Once, Loop, PingPong };
  enum class Direction { Forward, Reverse };

  Tween() { setEnabled(false); }

  CallbackList<Tween&> onFinished;
  // The tween whose finish callbacks are running, or nullptr.
  static Tween* current() { return current_; }

  float duration() const { return duration_; }
  void setDuration(float s) { duration_ = s < 0 ? 0 : s; }
  float delay() const { return delay_; }
  void setDelay(float s) { delay_ = s < 0 ? 0 : s; }
  Method method() const { return method_; }
  void setMethod(Method m) { method_ = m; }
  // A custom curve replaces the method: factor 0..1 in, value out (may overshoot).
  void setCurve(std::function<float(float)> curve) { curve_ = std::move(curve); }
  Style style() const { return style_; }
  void setStyle(Style s) { style_ = s; }
  bool ignoreTimeScale() const { return ignoreTimeScale_; }
  void setIgnoreTimeScale(bool b) { ignoreTimeScale_ = b; }

  // Plays towards the end (1) or the start (0) from the current factor.
  void playForward() { play(true); }
  void playReverse() { play(false); }
  void play(bool forward);
  // Plays the other way from where it stands.
  void toggle() { play(direction() == Direction::Reverse); }
  // Back to the start of the current direction (0 forward, 1 reverse), applied at once; the
  // delay counts again (from now when playing, else from the next play). Does not change the
  // enabled flag.
  void resetToBeginning();
  // Applies a factor now (finished: a one-shot end is applied exactly).
  void sample(float factor, bool finished);

  float factor() const { return factor_; }
  Direction direction() const { return forward_ ? Direction::Forward : Direction::Reverse; }
  bool isPlaying() const { return enabled(); }

  void onFrame() override;

 protected:
  // Applies the eased value (0 = from, 1 = to) to the property.
  virtual void apply(float value, bool finished) = 0;

 private:
  float curveValue(float f) const;

  float duration_ = 1;
  float delay_ = 0;
  Method method_ = Method::Linear;
  std::function<float(float)> curve_;
  Style style_ = Style::Once;
  bool ignoreTimeScale_ = false;
  bool forward_ = true;
  float factor_ = 0;
  bool started_ = false;
  double startTime_ = 0;
  static Tween* current_;
};

}  // namespace qv::ui
