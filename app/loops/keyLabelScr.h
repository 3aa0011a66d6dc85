// A key label on a pad: fully visible while the stored setting "Help" is 1, faint (alpha
// 0.01) otherwise.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace qv {
class Settings;
}

class keyLabelScr : public qv::Component {
 public:
  void onFrame() override;

 private:
  const qv::Settings* settings_ = nullptr;
  std::uint64_t seen_ = 0;
  bool help_ = false;
};
