// The main-screen controller: acts on the whole mix at once. It stops everything and
// remembers what was playing (AllStop), resumes exactly that (AllGo), stops everything and
// starts a random choice of loops (AllRandom), and resets the mix to silence (AllReset). The
// first one created is the class-wide `instance` that the other components reach. It also
// holds the data of the mix recording run, whose operations come with the recorder.
//
// Main thread only.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/RandomSource.h"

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
};
