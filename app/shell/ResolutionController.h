// Classifies the screen by height over width: `longRes` for 2:1 screens (strictly between
// 1.95 and 2.05), `standart` for everything else; `ipad` is never given.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace qv {
class Runtime;
}

enum class TypeResolution { standart = 0, ipad = 1, longRes = 2 };

class ResolutionController : public qv::Component {
 public:
  static TypeResolution GetScreenState(const qv::Runtime& runtime);
};
