// Keeps the guided tour's frames on the regions they explain and its cards beside them, on
// "Tour": whenever the screen layout places the regions anew (a resize, a switch between the
// portrait and the landscape plan) each stage's frame goes round its area where that area now
// is, and its card goes on the side of the frame with room for it (below or above in
// portrait, right or left in landscape), never over the frame. The shared hint ("tap anywhere
// to go on", the dots and the arrow) sits next to the card of the stage that shows, on the side
// away from the frame. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {

class ScreenLayout;

class TourPlacer : public qv::Component {
 public:
  struct Stage {
    qv::Object* stage;  // full-screen group, its widget's alpha shows it
    qv::Object* frame;
    qv::Object* card;
    Box area;  // on the portrait screen
  };
  std::vector<Stage> stages;
  qv::Object* dim = nullptr;      // the dimming overlay, stretched over the screen
  std::vector<qv::Object*> hint;  // the hint block's parts, placed together
  std::vector<Box> hintBoxes;     // their boxes on the portrait screen
  Box hintBlock;                  // the block's box on the portrait screen
  ScreenLayout* layout = nullptr;

  void onFrame() override;

  // Where a card of `size` goes beside `frame` on a `w` x `h` screen, on the first side of
  // `sides` with room (0 right, 1 left, 2 below, 3 above); the last side when none has.
  static Box beside(Box frame, float cardW, float cardH, float w, float h, const std::vector<int>& sides);

 private:
  void placeAll();
  void placeHint(const Stage* shown);
  void put(qv::Object* o, Box box, float scale);

  uint64_t placedFor_ = 0;
  const Stage* hintFor_ = nullptr;
  bool hintPlaced_ = false;
  std::vector<Box> cards_;  // each stage's card box, virtual-screen pixels
};

}  // namespace qv::scenes
