// An object's place in 2D space: local position, scale and rotation about z, relative to the
// parent. World values are derived through the parent chain on request. Main thread.
#pragma once

#include "platform/engine/Math.h"

namespace qv {

struct Transform {
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees, counter-clockwise about z
};

}  // namespace qv
