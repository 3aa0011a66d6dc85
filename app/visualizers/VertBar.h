// A vertical bar that scrolls a panel: the slider on the same object moves the panel (its
// full range moves it by a quarter of the panel's height), and the bar's thumb follows the
// panel's offset every frame, so a panel moved another way still shows on the bar.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace qv::ui {
class Panel;
class Slider;
class Widget;
}  // namespace qv::ui

class VertBar : public qv::Component {
 public:
  qv::ui::Panel* panel = nullptr;
  qv::ui::Widget* thumb = nullptr;
  // The panel's local y at slider value 0.
  float y0 = 0;

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  // Scrolls the panel to the slider's value.
  void goBar();
  // Puts the slider to 0.
  void invoker();

 private:
  qv::ui::Slider* slider_ = nullptr;
  qv::ui::Widget* own_ = nullptr;
};
