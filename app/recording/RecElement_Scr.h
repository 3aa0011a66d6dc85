// A list row with a slider for the play position instead of a progress bar: the row kind of
// the own-track list, which puts a clip on each row's player itself (a row without a clip
// loads its recording slot's file when played). Starting a row stops every other "demos"
// player. Rows are made from a template like RecTrack's, with the children "Label",
// "PlayButton" and "Slider".
//
// Main thread only (decoding runs on a worker thread).
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

namespace qv {
class AudioSource;
class Object;
}  // namespace qv
namespace qv::ui {
class Slider;
}

class RecElement_Scr : public qv::Component {
 public:
  int Num = 0;
  qv::Object* Obj_play_button = nullptr;
  qv::ui::Slider* Slider = nullptr;
  qv::Object* pathLabel = nullptr;
  std::string Tex_stop = "icon-stop";
  std::string Tex_play;

  void onStart() override;
  void onFrame() override;

  void SetNum(int N);
  void Play();
  void SeekSlider();
  void Delete();
  void Share();
  qv::Sequence LoadAudioFile(std::string path);

  qv::AudioSource* player();

 private:
  bool loading_ = false;
};
