// The fading message box of the import pads: On() shows it at once and makes it catch taps,
// a tap (or Off()) fades it out with its alpha tween. The object carries the alpha tween, a
// box collider and a widget; `message` is its text.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace qv::ui {
class Label;
}

class Messenger : public qv::Component {
 public:
  qv::ui::Label* message = nullptr;

  void onClick() override { Off(); }

  void On();
  void Off();
  // On(), then the text.
  void show(const std::string& text);
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
};
