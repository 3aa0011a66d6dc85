// A label whose colour follows the on / off state of the Texturer on its parent: `on` while
// the parent is lit, `off` (a light grey) while it is not. The scene ties On() and Off() to
// its button's Texturer. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class labelColor : public qv::Component {
 public:
  qv::Color on{1, 1, 1, 1};
  qv::Color off{0.6784314f, 0.67058825f, 0.67058825f, 1};

  void onStart() override;
  void On();
  void Off();

 private:
  void paint(qv::Color c);
};
