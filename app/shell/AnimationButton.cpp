#include "app/shell/AnimationButton.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/ValueTween.h"

void AnimationButton::onStart() {
  scale = object().transform().localScale.x;
  // A cycle of no length would start itself again every frame without ever moving.
  if (timeAnim <= 0) return;
  startSequence(Shining());
  if (isScaling) startSequence(Scaling());
}

qv::Sequence AnimationButton::Shining() {
  // One cycle per pass: up over timeAnim, down over the next timeAnim. The loop stands for the
  // cycle that starts itself again; the sequence ends with the object, or when timeAnim is
  // set to 0 or less (the last values stay).
  while (timeAnim > 0) {
    if (shineImage) {
      qv::Object& owner = shineImage->object();
      qv::ui::ValueTween::start(owner, startAnim, endAnim, timeAnim, 0, qv::ui::Ease::InOutSine,
                                [this](float v) { ShineAlpha(v); });
      qv::ui::ValueTween::start(owner, endAnim, startAnim, timeAnim, timeAnim, qv::ui::Ease::InOutSine,
                                [this](float v) { ShineAlpha(v); });
    }
    co_await qv::waitForSeconds(2 * timeAnim);
  }
}

qv::Sequence AnimationButton::Scaling() {
  while (timeAnim > 0) {
    const float low = scale - scalingStep;
    qv::ui::ValueTween::start(object(), scale, low, timeAnim, 0, qv::ui::Ease::InOutSine,
                              [this](float v) { ScalingValue(v); });
    qv::ui::ValueTween::start(object(), low, scale, timeAnim, timeAnim, qv::ui::Ease::InOutSine,
                              [this](float v) { ScalingValue(v); });
    co_await qv::waitForSeconds(2 * timeAnim);
  }
}

bool AnimationButton::updateDue() {
  if (maxUpdatesPerSecond <= 0) return true;
  const qv::Time& t = time();
  if (t.frameCount == decidedFrame_) return due_;
  decidedFrame_ = t.frameCount;
  // A little early counts as due: a frame loop woken on the period should not miss it by a
  // rounding and wait a whole period more.
  due_ = t.unscaledTime - lastUpdate_ >= 0.95 / maxUpdatesPerSecond;
  if (due_) lastUpdate_ = t.unscaledTime;
  // A sleeping frame loop wakes for the next step.
  runtime().requestFrameAt(lastUpdate_ + 1.0 / maxUpdatesPerSecond);
  return due_;
}

// At a low rate the values also keep to a few levels (an eighth of the pulse's depth, a
// sixteenth of the shine's alpha): the same pictures come back every cycle, so the renderer
// draws them from its cache of scaled and tinted sprites instead of scaling them anew.
void AnimationButton::ShineAlpha(float _val) {
  if (!shineImage || !updateDue()) return;
  if (maxUpdatesPerSecond > 0) _val = std::round(_val * 16.0f) / 16.0f;
  shineImage->setColor({1, 1, 1, _val});
}

void AnimationButton::ScalingValue(float _val) {
  if (!updateDue()) return;
  if (maxUpdatesPerSecond > 0 && scalingStep > 0) {
    const float level = scalingStep / 8.0f;
    _val = scale - std::round((scale - _val) / level) * level;
  }
  object().transform().localScale = {_val, _val, _val};
}
