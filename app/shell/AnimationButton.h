// Draws attention to a button: a shine image over it fades in and out without end and, when
// `isScaling` is set, the button pulses (shrinks by `scalingStep` and grows back). Each cycle
// makes its tweens anew, so a changed field takes effect at the next cycle. A `timeAnim` of 0
// or less does not animate (and ends a running animation at its next cycle).
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

#include <cstdint>

namespace qv::ui {
class Sprite;
}

class AnimationButton : public qv::Component {
 public:
  float timeAnim = 0.5f;
  float startAnim = 0.0f;
  float endAnim = 1.0f;
  qv::ui::Sprite* shineImage = nullptr;
  bool isScaling = false;
  float scale = 1.0f;
  float scalingStep = 0.2f;
  // Changes shown per second (0: every frame). An ambient pulse at a low rate lets an idle
  // window draw and present a few times a second instead of every frame; its values then
  // keep to nine scales and seventeen shine levels, so its pictures repeat.
  float maxUpdatesPerSecond = 0;

  void onStart() override;

  qv::Sequence Shining();
  qv::Sequence Scaling();
  // The shine image's colour: white with alpha `_val`.
  void ShineAlpha(float _val);
  // The button's uniform local scale.
  void ScalingValue(float _val);

 private:
  // Whether this frame shows the animation's values: once per 1 / maxUpdatesPerSecond, the
  // shine and the scale together.
  bool updateDue();
  double lastUpdate_ = -1e9;
  int64_t decidedFrame_ = -1;
  bool due_ = true;
};
