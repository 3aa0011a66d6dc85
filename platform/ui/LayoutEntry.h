// Where the interface root's layout walk entered an object, and what the object inherited there
// from above: the alpha, the panel depth and the clip. A later pass can then lay out just that
// object's part of the tree again, starting from the same place. The walk writes it into the
// object's first widget, or into its panel when it has no widget. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ui/UiTypes.h"

namespace qv::ui {

struct LayoutEntry {
  uint64_t pass = 0;  // the full pass that walked the object; 0 = never walked
  float alpha = 1;
  int panelDepth = 0;
  bool clipped = false;
  Rect clip;
  size_t firstHit = 0;  // where the object's touch areas start in the root's hit list
};

}  // namespace qv::ui
