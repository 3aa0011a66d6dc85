// A one-shot pad: plays its own audio source's clip from the beginning on every press, over
// the running loops and without alignment. Its sprite shows "Oneshot pad on@2x" while the
// sound plays and "Oneshot pad@2x" otherwise.
//
// Main thread only: press events and the frame hook.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
}
namespace qv::ui {
class Sprite;
}

class fxB : public qv::Component {
 public:
  static constexpr const char* kOnSprite = "Oneshot pad on@2x";
  static constexpr const char* kOffSprite = "Oneshot pad@2x";

  // Kept for the scene; nothing reads them.
  std::string OnTexture, OffTexture;
  qv::AudioSource* au = nullptr;
  qv::ui::Sprite* sprite = nullptr;

  void onCreate() override;
  void onFrame() override;
  void onPress(bool pressed) override;

  void OnPressDown2();
  void Stop();
};
