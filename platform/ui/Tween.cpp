#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Time.h"

namespace qv::ui {

Tween* Tween::current_ = nullptr;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

float bounce(float v) {
  if (v < 0.363636f) return 7.5685f * v * v;
  if (v < 0.727272f) {
    float d = v - 0.545454f;
    return 7.5625f * d * d + 0.75f;
  }
  if (v < 0.909090f) {
    float d = v - 0.818181f;
    return 7.5625f * d * d + 0.9375f;
  }
  float d = v - 0.9545454f;
  return 7.5625f * d * d + 0.984375f;
}
}  // namespace

float Tween::curveValue(float f) const {
  if (curve_) return curve_(f);
  switch (method_) {
    case Method::Linear:
      return f;
    case Method::EaseIn:
      return 1 - std::sin(0.5f * kPi * (1 - f));
    case Method::EaseOut:
      return std::sin(0.5f * kPi * f);
    case Method::EaseInOut:
      return f - std::sin(f * 2 * kPi) / (2 * kPi);
    case Method::BounceIn:
      return 1 - bounce(1 - f);
    case Method::BounceOut:
      return bounce(f);
  }
  return f;
}

void Tween::play(bool forward) {
  forward_ = forward;
  if (!started_) {
    // A run starts now: the delay counts from this moment, so a play made between frames moves
    // at the next frame, and one made during a frame moves from the next frame on.
    started_ = true;
    startTime_ = (ignoreTimeScale_ ? time().unscaledTime : time().time) + delay_;
  }
  setEnabled(true);
}

void Tween::resetToBeginning() {
  // A playing tween starts its run again from now; a stopped one at its next play.
  started_ = enabled();
  if (started_) startTime_ = (ignoreTimeScale_ ? time().unscaledTime : time().time) + delay_;
  factor_ = forward_ ? 0 : 1;
  sample(factor_, false);
}

void Tween::sample(float factor, bool finished) {
  factor = factor < 0 ? 0 : (factor > 1 ? 1 : factor);
  apply(curveValue(factor), finished);
}

void Tween::onFrame() {
  const Time& t = time();
  double now = ignoreTimeScale_ ? t.unscaledTime : t.time;
  float delta = ignoreTimeScale_ ? t.unscaledDeltaTime : t.deltaTime;
  if (!started_) {
    // Enabled by hand rather than played: the run starts at this frame.
    started_ = true;
    startTime_ = now + delay_;
  }
  // Times are sums of frame steps; a microsecond of rounding must not shift a whole frame.
  constexpr double kSlack = 1e-6;
  if (now < startTime_ - kSlack) return;
  // Of a frame that crosses the end of the delay, only the part after it counts.
  double into = now - startTime_;
  if (into + kSlack < delta) delta = static_cast<float>(std::max(0.0, into));
  float step = duration_ > 0 ? delta / duration_ : 1000.0f;
  factor_ += forward_ ? step : -step;

  if (style_ == Style::Loop) {
    if (factor_ > 1) factor_ -= std::floor(factor_);
    if (factor_ < 0) factor_ -= std::floor(factor_);
  } else if (style_ == Style::PingPong) {
    if (factor_ > 1) {
      factor_ = 1 - (factor_ - std::floor(factor_));
      forward_ = false;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      forward_ = true;
    }
  }

  if (style_ == Style::Once &&
      (duration_ == 0 || (forward_ && factor_ >= 1 - kSlack) || (!forward_ && factor_ <= kSlack))) {
    factor_ = factor_ < 0 ? 0 : (factor_ > 1 ? 1 : factor_);
    sample(factor_, true);
    setEnabled(false);
    started_ = false;
    Tween* previous = current_;
    current_ = this;
    onFinished.invoke(*this);
    current_ = previous;
  } else {
    sample(factor_, false);
  }
}

}  // namespace qv::ui
