// The recorder of a microphone pad: records up to 30 s from the first microphone into a clip
// that does not loop, half a second after it is asked to, and when stopped cuts the clip to
// the time actually recorded and puts it on the pad's audio source. A take running when the
// app is paused stops and lands on its pad. The half second before the take is a state of its
// own (pending()): stopping then cancels the take. Stored "micro" is 1 from the request to the
// end of the take, so the sample pads and the import pads leave the microphone alone, and is
// cleared when the scene starts (a take cannot outlive the app).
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

  void onStart() override;
  void onFrame() override;
  void onAppPause(bool paused) override;
  void onDestroy() override;

  // False when there is no microphone.
  bool Init();
  // False (and nothing changes) when the microphone is missing or busy with another take.
  bool StartRecording();
  bool pending() const { return isInvoking("Invoker"); }
  // Ends a take that was asked for and has not begun yet.
  void CancelPending();
  void Invoker();
  void StopRecording();
  void TrimClip();

 private:
  qv::Microphone* microphone();
  void setMicro(int value);
  // Frames the capture published before it ended; -1 until a take ends.
  int64_t captured_ = -1;
};
