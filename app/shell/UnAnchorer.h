// Freezes the anchors of static widget trees once the layout has settled: 1.5 s after start
// every widget below the roots in `Massive`, and the direct children of the objects in
// `FirstChildMassive`, stop re-evaluating their anchors every frame (they update only when
// enabled). Widgets made later are not touched.
//
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class UnAnchorer : public qv::Component {
 public:
  std::vector<qv::Object*> Massive;
  std::vector<qv::Object*> FirstChildMassive;
  // Descendants visited under Massive.
  int j = 0;

  void onStart() override;

  void AnchorsOff();
  void OnAllChild(qv::Object* h);
  void OnFirstChild(qv::Object* h);
};
