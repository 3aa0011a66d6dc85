// Fits the main screen to the window, on "UI Root": each frame it looks at the window's size,
// and when that changed it sets the virtual screen to the window's shape and moves every
// region (every child of the root, by the band of the portrait screen it was built in) to
// the box the plan of WideLayout.h gives it. A window wider than tall gets the landscape plan,
// one taller than wide the portrait plan; a resize across square switches them at once and
// touches nothing but places, so sound, state and stored values carry on.
//
// In landscape the pads, the effects view and the sliders or one-shots show side by side: the
// component holds their panels in view (or out of view, where the right column shows one view
// at a time) while their alphas keep saying which view is open, so the view tabs and the
// effects button do in landscape exactly what they do in portrait. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "scenes/ios/ScreenBuilder.h"
#include "scenes/ios/WideLayout.h"

namespace qv::scenes {

class ScreenLayout : public qv::Component {
 public:
  // The smallest text drawn, in window pixels.
  static constexpr float kMinimumTextPixels = 11;

  // Remembers where each child of the root was built (call once the screen is built).
  void adopt(const ScreenBuilder& builder);

  void onStart() override;
  void onFrame() override;

  // The plan in force (the portrait one until the first window size is seen).
  const layout::Plan& plan() const { return plan_; }
  // Where a box of the portrait screen is now, in virtual-screen pixels, by the region whose
  // band holds its centre (or `region` when given).
  Box mapped(Box portrait) const;
  Box mapped(Box portrait, layout::Region region) const;
  // How many times the regions were placed (followers place their own parts again when it
  // changes).
  uint64_t placements() const { return placements_; }
  // The region a root child was placed with.
  layout::Region regionOf(const qv::Object* child) const;

 private:
  struct Entry {
    qv::Object* object;
    Box built;  // its box on the portrait screen
    layout::Region region;
    bool fill;  // the background and the tour: over the whole virtual screen (the tour places its parts)
  };
  void apply(int windowWidth, int windowHeight);
  void hold();

  std::vector<Entry> entries_;
  layout::Plan plan_;
  int seenWidth_ = -1, seenHeight_ = -1;
  bool logged_ = false;
  uint64_t placements_ = 0;
};

}  // namespace qv::scenes
