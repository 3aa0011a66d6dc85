#include "platform/ui/ValueTween.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::ui {

ValueTween::ValueTween(float from, float to, float seconds, float delay, Ease ease, Step onStep,
                       std::function<void()> onDone)
    : from_(from),
      to_(to),
      seconds_(seconds < 0 ? 0 : seconds),
      delay_(delay < 0 ? 0 : delay),
      ease_(ease),
      step_(std::move(onStep)),
      done_(std::move(onDone)),
      value_(from) {}

ValueTween* ValueTween::start(Object& owner, float from, float to, float seconds, float delay, Ease ease,
                              Step onStep, std::function<void()> onDone) {
  return owner.addComponent<ValueTween>(from, to, seconds, delay, ease, std::move(onStep), std::move(onDone));
}

void ValueTween::cancel() {
  finished_ = true;
  runtime().destroy(this);
}

void ValueTween::onCreate() { start_ = time().time; }

void ValueTween::onFrame() {
  if (finished_) return;
  // Time counts from the creation, so a tween made during a frame does not take that frame's
  // earlier part.
  elapsed_ = time().time - start_;
  // Times are sums of frame steps; a microsecond of rounding must not shift a whole frame.
  constexpr double kSlack = 1e-6;
  if (elapsed_ < delay_ - kSlack) return;
  double p = seconds_ > 0 ? std::max(0.0, elapsed_ - delay_) / seconds_ : 1.0;
  if (p >= 1 - kSlack) {
    finished_ = true;
    value_ = to_;
  } else {
    value_ = lerp(from_, to_, ease(ease_, static_cast<float>(p)));
  }
  if (step_) step_(value_);
  if (finished_) {
    if (done_) done_();
    runtime().destroy(this);
  }
}

}  // namespace qv::ui
