/*
 * Finds, clamps and presets parameters through the table a subclass returns; a position in that
 * table is also the index into target_.
 */
#include "platform/dsp/EffectUnit.h"

#include <algorithm>

namespace qv {

int EffectUnit::parameterIndex(std::string_view name) const {
  const auto params = parameters();
  for (size_t i = 0; i < params.size(); ++i)
    if (name == params[i].name) return int(i);
  return -1;
}

float EffectUnit::clampParameter(int index, float value) const {
  const auto params = parameters();
  // The -1 of a failed parameterIndex comes back unclamped here, and setParameter_rt then ignores
  // it.
  if (index < 0 || size_t(index) >= params.size()) return value;
  // NaN would poison a filter state for good; treat it as the default.
  if (value != value) return params[size_t(index)].defaultValue;
  return std::clamp(value, params[size_t(index)].minValue, params[size_t(index)].maxValue);
}

// Calls a virtual, so the subclass's constructor must run it: during this base's constructor the
// override is not yet in place.
void EffectUnit::initTargets() {
  const auto params = parameters();
  for (size_t i = 0; i < params.size() && i < size_t(kMaxParams); ++i) target_[i] = params[i].defaultValue;
}

}  // namespace qv
