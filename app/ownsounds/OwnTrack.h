// One row of the demo-track list (on an object with an audio source holding the track): the
// play button starts or stops it, alone among the rows tagged "demos"; the slider follows the
// play position while it plays and sets the start position while it does not.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
class Object;
}  // namespace qv

class OwnTrack : public qv::Component {
 public:
  // The play button: its texture shows Tex_play or Tex_stop.
  qv::Object* playb = nullptr;
  // A qv::ui::Slider.
  qv::Object* Slider = nullptr;
  qv::Object* Label = nullptr;
  std::string Tex_stop = "btn-stop";
  std::string Tex_play;
  std::string Tex_new;

  void onStart() override;
  void onFrame() override;

  void OnPressBut();
  void SeekSlider();

 private:
  qv::AudioSource* source() const;
  void showTexture(const std::string& name);
  float sliderValue() const;
  void setSlider(float v);
};
