// On click, marks the stored setting named after its target object `g` with 1.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class checker : public qv::Component {
 public:
  qv::Object* g = nullptr;

  void onClick() override;
};
