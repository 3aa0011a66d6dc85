// The microphone pad (a pad whose name begins with "M", with its own Microphoner): a tap on
// the empty pad records, a second tap stops (or cancels the take in its first half second); then a tap plays or stops the sample, and holding
// the filled pad for more than 1 s records a new sample over it. The transport pauses and
// resumes it with the mix (toPause).
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
}  // namespace qv

class Microphoner;

class goMic : public qv::Component {
 public:
  float micTimer = 0;
  bool recording = false;
  bool isPressed_mic = false;

  void onCreate() override;
  void onFrame() override;
  void onPress(bool pressed) override;

  void goMicRec();
  void stopMicRec();
  void OnPressDown();
  void toPause(bool yes);
  void SetOffPrefs();
  void inittexture();

 private:
  qv::AudioSource* source() const;
  Microphoner* recorder() const;
  bool hasSample() const;
  void nameColour(bool black, bool red = false);
  void showPlaying(bool shown);
  bool shownRecording_ = false;
};
