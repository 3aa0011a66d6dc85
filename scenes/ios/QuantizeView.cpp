#include "scenes/ios/QuantizeView.h"

#include <array>

#include "app/loops/KeyboardKeySet.h"
#include "app/loops/LaunchQuantize.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/KeyMap.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PressAction.h"

namespace qv::scenes {
namespace {

using namespace look;

// One caption per mode ("Off", "Beat", "Bar" children), each following the language on its
// own; the control shows the one of the mode in force, read every frame so that a script, the
// key and the command line all show.
class QuantizeLook : public qv::Component {
 public:
  std::array<qv::Object*, 3> captions{};
  qv::ui::Sprite* back = nullptr;

  void onFrame() override {
    const int mode = app::LaunchQuantize::instance ? app::LaunchQuantize::instance->mode() : 0;
    if (mode == shown_) return;
    shown_ = mode;
    for (size_t i = 0; i < captions.size(); ++i)
      if (captions[i]) captions[i]->setActive(int(i) == mode);
    // An accent edge while a mode is on, so a glance tells that starts wait.
    if (back) back->setColor(mode == 0 ? kButton : Color{kAccent.r * 0.45f, kAccent.g * 0.45f, kAccent.b * 0.45f, 1});
  }

 private:
  int shown_ = -1;
};

}  // namespace

qv::Object* buildQuantizeControl(ScreenBuilder& b, qv::Object* topBar) {
  using namespace layout;
  auto* back = b.sprite("QuantizeButton", topBar, kQuantizeButton, "rounded", kButton, kDepthPanel + 1);
  qv::Object* button = &back->object();
  b.touchable(button);
  button->addComponent<PressAction>([button] {
    if (app::LaunchQuantize::instance) {
      app::LaunchQuantize::instance->cycleMode();
    } else if (auto* settings = button->runtime().service<qv::Settings>()) {
      settings->setInt("quantize", (settings->getInt("quantize", 0) + 1) % 3);
    }
  });
  button->addComponent<KeyboardKeySet>(kQuantizeKey.key);
  auto* look = button->addComponent<QuantizeLook>();
  look->back = back;
  const Box inner = kQuantizeButton.sub(6, 4, kQuantizeButton.w - 12, kQuantizeButton.h - 8);
  const std::array<const char*, 3> names = {"Off", "Beat", "Bar"};
  const std::array<const char*, 3> words = {"FREE", "ON BEAT", "ON BAR"};
  for (size_t i = 0; i < names.size(); ++i) {
    auto* caption = b.caption(names[i], button, inner, words[i], 18, kText, kDepthText);
    look->captions[i] = &caption->object();
    caption->object().setActive(i == 0);
  }
  return button;
}

}  // namespace qv::scenes
