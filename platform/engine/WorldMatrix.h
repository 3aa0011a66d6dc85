// The 2D affine map of an object's space into world space (or back): x and y through a 2 × 2
// matrix plus a translation, z through a scale and an offset. Objects cache theirs; see
// Object::worldMatrix(). Main thread (a plain value).
#pragma once

#include "platform/engine/Math.h"

namespace qv {

struct WorldMatrix {
  // x' = a x + c y + tx, y' = b x + d y + ty, z' = sz z + tz.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  float sz = 1, tz = 0;

  constexpr Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  // The map that applies `inner` first, then `outer`.
  static constexpr WorldMatrix compose(const WorldMatrix& outer, const WorldMatrix& inner) {
    WorldMatrix m;
    m.a = outer.a * inner.a + outer.c * inner.b;
    m.b = outer.b * inner.a + outer.d * inner.b;
    m.c = outer.a * inner.c + outer.c * inner.d;
    m.d = outer.b * inner.c + outer.d * inner.d;
    m.tx = outer.a * inner.tx + outer.c * inner.ty + outer.tx;
    m.ty = outer.b * inner.tx + outer.d * inner.ty + outer.ty;
    m.sz = outer.sz * inner.sz;
    m.tz = outer.sz * inner.tz + outer.tz;
    return m;
  }
  constexpr bool operator==(const WorldMatrix&) const = default;
};

}  // namespace qv
