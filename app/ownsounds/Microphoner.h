// The recorder of a microphone pad: records up to 30 s from the first microphone into a clip
// that does not loop, half a second after it is asked to, and when stopped cuts the clip to
// the time actually recorded and puts it on the pad's audio source. A take running when the
// app is paused stops and lands on its pad.
//
// Main thread only (the microphone fills its clip on its own thread).
#pragma once

#include <string>

#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
class Microphone;
}  // namespace qv
namespace qv::ui {
class Sprite;
}

class Microphoner : public qv::Component {
 public:
  qv::ClipPtr clip;
  bool recording = false;
  // Some Microphoner of the app is capturing now.
  static bool isRecing;
  qv::ui::Sprite* dot = nullptr;
  int MAX_REC_TIME = 30;
  std::string deviceName;
  float recordingTime = 0;

  void onFrame() override;
  void onAppPause(bool paused) override;
  void onDestroy() override;

  // False when there is no microphone.
  bool Init();
  void StartRecording();
  void Invoker();
  void StopRecording();
  void TrimClip();

 private:
  qv::Microphone* microphone();
};
