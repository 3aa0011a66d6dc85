// Switches reverse mode off when the main scene starts (stored "rev" = 0).
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv::ui {
class Widget;
}

class botMaster : public qv::Component {
 public:
  qv::ui::Widget* iRev = nullptr;
  qv::Color revColor;

  void onStart() override;
};
