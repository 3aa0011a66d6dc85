// The guided tour over the main screen. The overlay's sprite is the dimming layer; one stage
// (a hint object with a widget) shows at a time, each pointing at one area of the screen, and
// a row of dots under `DotLine` shows the progress. Every press on the overlay moves to the
// next stage; the ninth hides the tour and stores "mainTutor" = 1. It shows by itself on a
// start without that mark, and the tour button (`TutLock`, a two-state image) restarts it
// when its image is off and hides it when its image is on.
//
// While hidden the overlay takes no press, so it never stands between the user and the
// screen. Restarting first closes the open views; those calls belong to other subsystems and
// come through `closeViews`, which app/wiring fills.
//
// Main thread only.
#pragma once

#include <array>
#include <set>
#include <string>

#include "platform/engine/Component.h"

namespace qv {
class Object;
class Runtime;
}  // namespace qv
namespace qv::ui {
class Label;
class Sprite;
}  // namespace qv::ui

class tutorialDJ : public qv::Component {
 public:
  static constexpr const char* kCurrentDot = "Oval 90@3x";
  static constexpr const char* kOtherDot = "OvalGray 90@3x";
  static constexpr int kStages = 9;

  int phaseMainTutor = 0;
  qv::Object* Loops = nullptr;
  qv::Object* FX = nullptr;
  qv::Object* Trigger = nullptr;
  qv::Object* UpTools = nullptr;
  qv::Object* DownTools = nullptr;
  qv::Object* Skins = nullptr;
  qv::Object* RecTrack = nullptr;
  qv::Object* RecLoop = nullptr;
  qv::Object* Load = nullptr;
  qv::Object* TutLock = nullptr;
  qv::Object* ScrollPanel = nullptr;
  qv::Object* currentStage = nullptr;
  qv::Object* DotLine = nullptr;
  qv::ui::Label* lbl = nullptr;
  qv::ui::Label* lblAndroid = nullptr;
  float y = 0;

  // For each stage object, the name of the control it points at. A stage whose control is not
  // on the screen still shows (its place comes from the layout) and says so once in the log.
  std::array<std::pair<qv::Object*, std::string>, kStages> targets{};

  // Whether a start without the "mainTutor" mark shows the tour. The executable sets it for a
  // window run that no script drives and that neither takes a screenshot nor ends by itself:
  // such runs, headless runs and test worlds are no person's first start, and a tour over the
  // screen would swallow their input. Such runs start
  // with the tour hidden (unmarked); the tour button still restarts it.
  static bool showOnFirstStart;

  // Closes the tools views and the effects view before a restart (app/wiring fills it).
  static void (*closeViews)(qv::Runtime& runtime);

  void onStart() override;
  void onPress(bool pressed) override;

  void initTutor();
  void loopsTutor();
  void skinsTutor();
  void fxTutor();
  void triggerTutor();
  void toolsTutorUp();
  void toolsTutorDown();
  void recTrackTutor();
  void recLoopTutor();
  void LoadTutor();
  void hideTutor();
  void RestartTutor();

  // Whether the overlay shows (its sprite's alpha is above zero).
  bool showing() const;

 private:
  void showStage(qv::Object* stage);
  void setOverlayAlpha(float alpha);
  void lightDots();
  bool tutLockOn() const;
  void setTutLock(bool on);
  void checkTarget(qv::Object* stage);

  qv::ui::Sprite* overlay_ = nullptr;
  std::set<std::string> warned_;
};
