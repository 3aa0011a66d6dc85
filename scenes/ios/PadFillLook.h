// Shows a pad's progress bar (its child "Filler") only while the pad is the one playing in its
// row. The fill follows the row's voice, which every pad of the row shares; drawn on all six,
// the bar would claim that pads play which do not. The pad's playing indicator (its child 0)
// is active exactly while the pad is on. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace qv::scenes {

class PadFillLook : public qv::Component {
 public:
  void onFrame() override {
    auto* bar = object().getComponent<qv::ui::Sprite>();
    qv::Object* pad = object().parent();
    if (!bar || !pad || pad->children().empty()) return;
    const bool on = pad->children().front()->activeSelf();
    if (bar->enabled() != on) bar->setEnabled(on);
  }
};

}  // namespace qv::scenes
