// One row of the recordings list: the recording's name, a play button, a progress bar that is
// also the seek control, the "mm:ss" position while it plays, and the delete and share buttons
// while it does not. The row plays its recording on its own audio source (tag "demos"); only
// one row plays at a time. The decoded audio is dropped as soon as the row stops, and a start
// decodes the file afresh on a worker thread, continuing from the bar's position.
//
// Beside the name, "Length" shows the recording's whole length ("mm:ss"), read from the file's
// header on a worker thread when the row is bound to its slot.
//
// Rows are made by RecPanel_Scr from its row template; the template's children are "Label",
// "Length", "Progress", "PlayButton", "Duration" and "DelShare" (see
// scenes/ios/RecordingPanel.cpp).
//
// Main thread only (the decoding thread only reads the file).
#pragma once

#include <future>
#include <string>

#include "platform/audio/AudioDecoder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

namespace qv {
class AudioSource;
class Object;
}  // namespace qv
namespace qv::ui {
class Label;
class Sprite;
}  // namespace qv::ui

class RecTrack : public qv::Component {
 public:
  // Row states given to changeState.
  static constexpr int kPlaying = 1, kPaused = 0, kFinished = -1;

  int Num = 0;
  qv::ui::Sprite* Progress = nullptr;
  qv::Object* Obj_play_button = nullptr;
  qv::Object* pathLabel = nullptr;
  qv::Object* delShare = nullptr;
  std::string Tex_stop = "icon-stop";
  std::string Tex_play;
  qv::ui::Label* duration = nullptr;
  // The recording's whole length (may be null).
  qv::ui::Label* length = nullptr;
  qv::AudioSource* au = nullptr;

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

  void SetNum(int N);
  void Play();
  void RePlay();
  void changeState(int state);
  void SeekSlider();
  void Delete();
  void Share();
  qv::Sequence LoadAudioFile(std::string path);

  // A file is being decoded for this row.
  bool loading() const { return loading_; }
  // The text the row's label shows.
  std::string title() const;

 private:
  void setPlayPicture(const std::string& sprite);
  void showPosition(double seconds);
  void showLength();
  bool loading_ = false;
  std::future<qv::AudioProbe> lengthProbe_;
};
