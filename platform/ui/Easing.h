// Easing curves shared by the tweens and the value tween: progress 0..1 in, eased 0..1 out.
// Pure functions, any thread.
#pragma once

#include <cmath>
#include <numbers>

namespace qv::ui {

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad };

inline float ease(Ease e, float p) {
  p = p < 0 ? 0 : (p > 1 ? 1 : p);
  constexpr float pi = std::numbers::pi_v<float>;
  switch (e) {
    case Ease::Linear:
      return p;
    case Ease::InSine:
      return 1.0f - std::cos(p * pi * 0.5f);
    case Ease::OutSine:
      return std::sin(p * pi * 0.5f);
    case Ease::InOutSine:
      return (1.0f - std::cos(pi * p)) * 0.5f;
    case Ease::InQuad:
      return p * p;
    case Ease::OutQuad:
      return p * (2.0f - p);
    case Ease::InOutQuad:
      return p < 0.5f ? 2.0f * p * p : -1.0f + (4.0f - 2.0f * p) * p;
  }
  return p;
}

}  // namespace qv::ui
