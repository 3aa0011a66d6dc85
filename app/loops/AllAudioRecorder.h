// The main-screen controller: acts on the whole mix at once. It stops everything and
// remembers what was playing (AllStop), resumes exactly that (AllGo), stops everything and
// starts a random choice of loops (AllRandom), and resets the mix to silence (AllReset). The
// first one created is the class-wide `instance` that the other components reach. It also
// holds the data of the mix recording run, whose operations come with the recorder.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/Component.h"

namespace qv {
class Object;
}
namespace qv::ui {
class Panel;
class Widget;
}  // namespace qv::ui

class AudioListenerRecorder;
class PanVolume;

// The random source of AllRandom; seedable so a run can be repeated.
class LoopRandom {
 public:
  LoopRandom();
  void seed(uint32_t s) { engine_.seed(s); }
  // A uniform integer in [0, count), count >= 1.
  int below(int count);

 private:
  std::mt19937 engine_;
};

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

  LoopRandom random;

  void onCreate() override;
  void onDestroy() override;

  void AllStop();
  void AllGo();
  void AllRandom();
  void AllReset();
  void JustReset(bool clear);
  void UpdateAudio();
};
