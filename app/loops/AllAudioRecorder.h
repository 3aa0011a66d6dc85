// The main-screen controller: acts on the whole mix at once. It stops everything and
// remembers what was playing (AllStop), resumes exactly that (AllGo; the hold row only when a
// pad still holds it), stops everything and
// starts a random choice of loops (AllRandom), and resets the mix to silence (AllReset). The
// first one created is the class-wide `instance` that the other components reach. It also
// runs the mix recording: the record button starts and ends a run (the recorder on the same
// object is reached through the hook table, see Collaborators.h), the display beside it shows
// the elapsed time, and the recordings panel slides in after a run and resumes the mix when it
// has slid out.
//
// Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/RandomSource.h"
#include "platform/engine/Sequence.h"

namespace qv {
class Object;
}
namespace qv::ui {
class Panel;
class Widget;
}  // namespace qv::ui

class AudioListenerRecorder;
class PanVolume;

class AllAudioRecorder : public qv::Component {
 public:
  static constexpr int kMaxGroups = 37;

  static AllAudioRecorder* instance;

  qv::ui::Panel* RecPanel = nullptr;
  qv::ui::Widget* TopPanel = nullptr;
  qv::ui::Widget* SpisokBG = nullptr;
  qv::Object* RecBtn = nullptr;
  qv::Object* OwnGrid = nullptr;
  qv::Object* DemosBtn = nullptr;
  qv::Object* RecordsBtn = nullptr;
  qv::Object* Obj_Display_label = nullptr;
  qv::Object* Obj_spisok = nullptr;
  PanVolume* PV = nullptr;
  int maxMinutes = 10;
  float V_time_spend = 0;
  std::array<bool, kMaxGroups> isMute{};
  std::vector<qv::Object*> gos;
  std::vector<qv::Object*> fxs;
  std::vector<qv::Object*> lps;
  AudioListenerRecorder* ALR = nullptr;
  qv::Object* infoButton = nullptr;
  qv::Object* infoPanel = nullptr;
  qv::Object* ListSongs = nullptr;
  qv::Object* privacyLabel = nullptr;
  qv::Object* playlistLabel = nullptr;
  qv::Object* logo = nullptr;
  bool isOpenInfoPanel = false;
  // A label that tells the user why a recording did not start or ended early (may be null).
  qv::Object* messageLabel = nullptr;

  // The component's own source of random choices, used when the runtime offers none (a run
  // given a seed offers one, so the run repeats).
  qv::RandomSource random{qv::RandomSource::freshSeed()};
  // The source AllRandom draws from: the runtime's, else the component's own.
  qv::RandomSource& randomSource();

  void onCreate() override;
  void onDestroy() override;

  void AllStop();
  void AllGo();
  void AllRandom();
  void AllReset();
  void JustReset(bool clear);
  void UpdateAudio();

  // --- The recording run ------------------------------------------------------------------
  void onFrame() override;
  // The record button: starts a run, or ends the running one and slides the panel in.
  void GoRec();
  void Starter();
  void Stoper();
  // The recordings button: ends a running run (or stops the mix) and slides the panel in.
  void OpenRec();
  void toForward();
  // The panel's close button; TweenEnd is bound to the end of the panel's slide.
  void CloseRecPanel();
  void TweenEnd();
  qv::Sequence DelayDisableInfo();
  // The info button: the list view or the info view.
  void OpenInfo();
  // The panel is shown (between AllStop for the panel and TweenEnd after its slide-out).
  bool panelOpen() const { return panelOpen_; }
  // "mm:ss" for a time in seconds, minutes and seconds each at least two digits.
  static std::string clockText(double seconds);

 private:
  void showIdleLook();
  void showListView();
  void showMessage(const std::string& text);
  bool panelOpen_ = false;
  bool running_ = false;  // a run this controller started and has not ended
  float messageLeft_ = 0;
};
