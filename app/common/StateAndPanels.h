// A sprite button with two looks for its normal state: the sprite it has in the scene (off,
// taken before the first frame) and `spriteNameOn`. The panel buttons (tag "b") switch
// between them. Needs a qv::ui::Button on its object. Main thread.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace qv::ui {
class Button;
}

class StateAndPanels : public qv::Component {
 public:
  std::string spriteNameOff;
  std::string spriteNameOn;

  explicit StateAndPanels(std::string on = {}) : spriteNameOn(std::move(on)) {}

  void onStart() override;

  void On();
  void Off();
  void Switch();
  bool isOn();

 private:
  qv::ui::Button* button() const;
};
