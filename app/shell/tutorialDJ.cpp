#include "app/shell/tutorialDJ.h"

#include "app/common/Texturer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widget.h"

void (*tutorialDJ::closeViews)(qv::Runtime& runtime) = nullptr;
bool tutorialDJ::showOnFirstStart = false;

namespace {
constexpr const char* kSeenKey = "mainTutor";

void setWidgetAlpha(qv::Object* o, float alpha) {
  if (!o) return;
  if (auto* w = o->getComponent<qv::ui::Widget>()) w->setAlpha(alpha);
}
}  // namespace

void tutorialDJ::onStart() {
  overlay_ = object().getComponent<qv::ui::Sprite>();
  if (lblAndroid) {
    lblAndroid->object().setActive(true);
    lblAndroid->setSpacingX(4);
    lblAndroid->setFont("Arial");
    lblAndroid->setFontSize(40);
    lblAndroid->setFontStyle(qv::ui::FontStyle::Bold);
  }
  if (lbl) lbl->object().setActive(false);
  currentStage = Loops;
  if (ScrollPanel) y = ScrollPanel->transform().localPosition.y;

  auto* settings = runtime().service<qv::Settings>();
  const int seen = settings ? settings->getInt(kSeenKey, 0) : 0;
  if (seen != 1 && showOnFirstStart) {
    initTutor();
    loopsTutor();
  } else if (seen != 1) {
    // Not a person's first start: hidden, and not marked as seen.
    for (qv::Object* stage : {Loops, FX, Trigger, UpTools, DownTools, Skins, RecTrack, RecLoop, Load})
      setWidgetAlpha(stage, 0);
    setOverlayAlpha(0);
    setTutLock(false);
    phaseMainTutor = 7;
  } else {
    hideTutor();
    setTutLock(false);
    phaseMainTutor = 7;
  }
}

void tutorialDJ::onPress(bool pressed) {
  // Only a press moves the tour, and only while it shows: the hidden overlay is out of the way
  // of the screen below it, even for a press sent to it by name.
  if (!pressed || !showing()) return;
  switch (phaseMainTutor) {
    case 0: skinsTutor(); break;
    case 1: fxTutor(); break;
    case 2: triggerTutor(); break;
    case 3: toolsTutorUp(); break;
    case 4: toolsTutorDown(); break;
    case 5: recTrackTutor(); break;
    case 6: recLoopTutor(); break;
    case 7: LoadTutor(); break;
    default: hideTutor(); break;
  }
  ++phaseMainTutor;
  lightDots();
}

void tutorialDJ::lightDots() {
  if (!DotLine) return;
  const int lit = phaseMainTutor % kStages;
  int index = 0;
  for (qv::Object* dot : DotLine->children()) {
    if (auto* s = dot->getComponent<qv::ui::Sprite>()) s->setSpriteName(index == lit ? kCurrentDot : kOtherDot);
    ++index;
  }
}

void tutorialDJ::initTutor() { setOverlayAlpha(1); }

void tutorialDJ::showStage(qv::Object* stage) {
  setWidgetAlpha(currentStage, 0);
  currentStage = stage;
  setWidgetAlpha(stage, 1);
  checkTarget(stage);
}

void tutorialDJ::checkTarget(qv::Object* stage) {
  for (const auto& [owner, name] : targets) {
    if (owner != stage || name.empty() || runtime().find(name)) continue;
    if (warned_.insert(name).second)
      qv::log::warning("tutorialDJ: the stage " + stage->name() + " points at \"" + name +
                       "\", which is not on the screen");
  }
}

void tutorialDJ::loopsTutor() { showStage(Loops); }

void tutorialDJ::skinsTutor() {
  // The scrolled panel goes back to its start height, so the stage's picture matches it.
  if (ScrollPanel) ScrollPanel->transform().localPosition.y = y;
  showStage(Skins);
}

void tutorialDJ::fxTutor() { showStage(FX); }
void tutorialDJ::triggerTutor() { showStage(Trigger); }
void tutorialDJ::toolsTutorUp() { showStage(UpTools); }
void tutorialDJ::toolsTutorDown() { showStage(DownTools); }
void tutorialDJ::recTrackTutor() { showStage(RecTrack); }
void tutorialDJ::recLoopTutor() { showStage(RecLoop); }
void tutorialDJ::LoadTutor() { showStage(Load); }

void tutorialDJ::hideTutor() {
  setTutLock(false);
  for (qv::Object* stage : {Loops, FX, Trigger, UpTools, DownTools, Skins, RecTrack, RecLoop, Load})
    setWidgetAlpha(stage, 0);
  setOverlayAlpha(0);
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt(kSeenKey, 1);
}

void tutorialDJ::RestartTutor() {
  if (closeViews) closeViews(runtime());
  if (tutLockOn()) {
    setTutLock(false);
    hideTutor();
  } else {
    phaseMainTutor = 0;
    setTutLock(true);
    // The hide clears every stage and turns the button's image off again; it also stores the
    // mark, so a tour left half-way after a restart does not come back at the next start.
    hideTutor();
    setWidgetAlpha(Loops, 1);
    setOverlayAlpha(1);
  }
  currentStage = Loops;
}

bool tutorialDJ::showing() const { return overlay_ && overlay_->alpha() > 0.001f; }

void tutorialDJ::setOverlayAlpha(float alpha) {
  if (overlay_) overlay_->setAlpha(alpha);
}

bool tutorialDJ::tutLockOn() const {
  const auto* image = TutLock ? TutLock->getComponent<Texturer>() : nullptr;
  return image && image->fi;
}

void tutorialDJ::setTutLock(bool on) {
  auto* image = TutLock ? TutLock->getComponent<Texturer>() : nullptr;
  if (!image) return;
  on ? image->On() : image->Off();
}
