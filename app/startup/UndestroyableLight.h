// An object that survives scene loads, one per name: when a scene loaded again brings a
// second object of a kept name, the newcomer destroys itself on creation.
//
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"

class UndestroyableLight : public qv::Component {
 public:
  // Kept objects by name (made on first use).
  static std::map<std::string, UndestroyableLight*>& Undestoyable();

  void onCreate() override;
  void onDestroy() override;
};
