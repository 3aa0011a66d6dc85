// The sample recorder shared by every sample pad: records into a looping 20 s microphone
// buffer for at most 15 s, grows the pad's progress line, follows the input level every frame
// (a smoothed level with a rising and a falling threshold), and when the take is finished
// cuts its exact-zero lead and tail and gives the rest to the pad. One take at a time.
//
// Main thread only (the microphone fills its buffer on its own thread).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"

namespace qv {
class Microphone;
class Object;
}  // namespace qv

class LAFM_MainScr : public qv::Component {
 public:
  using Func = std::function<void(LAFM_MainScr&)>;

  bool isRecording_sv = false;
  float V_time = 0;
  float V_time_max = 15;
  qv::ClipPtr NewClip;
  qv::Object* Obj_target = nullptr;
  qv::Object* Obj_progress = nullptr;
  Func onMicUp;
  Func onMicDown;
  Func onRecCompleted;
  qv::ClipPtr clip;
  qv::ClipPtr _clip;
  bool record_on_treshold = false;
  bool listenings = false;
  float average_volume = 0;
  float alpha_l = 0.1f;
  float alpha_h = 0.95f;
  float treshold_l = 0.02f;
  float treshold_h = 0.01f;
  int sample_size = 712;
  std::vector<float> samples = std::vector<float>(712, 0.f);
  bool triggered = false;
  int MAX_REC_TIME = 20;
  bool micIn = false;
  std::string deviceName;
  int position = 0;
  int start_pos = 0;
  int end_pos = 0;

  void onStart() override;
  void onFrame() override;
  // A take running when the app is paused ends and lands on its pad.
  void onAppPause(bool paused) override;

  // Starts a take onto the pad `Obj`; false when one runs, there is no microphone or stored
  // "Listener" is 1.
  bool Init(qv::Object* Obj);
  bool InitMicro();
  void FinishRec();
  void StopListening();
  void CutClip();
  void TrimClip();

  // One step of the level follower on the window just read into `samples`.
  void followLevel();

 private:
  qv::Microphone* microphone();
  void releaseClips();
  void setProgress(float relative);
};
