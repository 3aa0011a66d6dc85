// A button that shows and hides one sub-panel of `GyroPanel`: the fourth child (index 3) of
// its first child. Showing it also makes the panel visible (alpha 1) when the sub-panel's own
// first child is active. The button's Texturer lights while the sub-panel shows. A GyroPanel
// without that child layout gets one warning and no change. Main thread.
#pragma once

#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class NewSynch_Scr : public qv::Component {
 public:
  qv::Object* GyroPanel = nullptr;
  bool isOn = false;

  void onClick() override;

 private:
  bool warned_ = false;
};
