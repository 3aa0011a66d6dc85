// The playback-progress fill of a pad (the pad's child "Filler") or of another fill sprite:
// every fixed tick its sprite's fill amount is the followed voice's position over its clip's
// length. A pad's fill follows its group's voice; the fills of the microphone pads "M1", "M2"
// and of objects whose names begin with "O" follow their own parent's voice.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
}
namespace qv::ui {
class Sprite;
}

class MiniVisualizer : public qv::Component {
 public:
  std::string parent;
  qv::AudioSource* asource = nullptr;
  qv::ui::Sprite* s = nullptr;

  void onCreate() override;
  void onFixedTick() override;

  // Looks the followed voice up again (a pad calls it when it sets itself up).
  void Awaker();

 private:
  static bool followsOwnParent(const std::string& name);
};
