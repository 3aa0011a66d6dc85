#include "app/loops/AllAudioRecorder.h"

#include <cmath>
#include <cstdio>

#include "app/loops/Collaborators.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/Player.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/Widget.h"

using qv::app::LaunchQuantize;
namespace collab = qv::app::collab;

AllAudioRecorder* AllAudioRecorder::instance = nullptr;

namespace {

qv::AudioSource* sourceOf(qv::Object* o) { return o ? o->getComponent<qv::AudioSource>() : nullptr; }

}  // namespace

// Finds the scene objects by tag and puts the stored settings into their starting state. The
// tagged lists are taken once here and not refreshed, and the other methods go through their
// pointers without a null check.
void AllAudioRecorder::onCreate() {
  if (!instance) instance = this;
  if (infoButton) infoButton->setActive(true);
  gos = runtime().findWithTag("ABC");
  fxs = runtime().findWithTag("fx");
  lps = runtime().findWithTag("LoopBtns");
  if (gos.size() > static_cast<size_t>(kMaxGroups)) {
    // AllStop and AllGo index isMute by position in gos, so the list is cut to kMaxGroups before
    // either of them can run.
    qv::log::warning("the scene has " + std::to_string(gos.size()) +
                     " objects tagged ABC; the transport keeps " + std::to_string(kMaxGroups));
    gos.resize(kMaxGroups);
  }
  if (auto* settings = runtime().service<qv::Settings>()) {
    settings->setInt("playlist", 0);
    // The limit is written from maxMinutes on each creation and read back in onFrame, so a value
    // stored later takes effect even during a run.
    settings->setInt("RecMaxTime", maxMinutes);
  }
  if (SpisokBG && TopPanel) {
    if (auto* slide = SpisokBG->object().getComponent<qv::ui::TweenPosition>()) {
      // Integer division, truncated toward zero, as the list's slide is measured in whole pixels.
      slide->to = {static_cast<float>((SpisokBG->width() - TopPanel->width()) / 2), 0, 0};
    }
  }
}

void AllAudioRecorder::onDestroy() {
  // Only the registered object clears the pointer; the destruction of a second recorder leaves the
  // first one reachable.
  if (instance == this) instance = nullptr;
}

// Silences the mix for the recordings panel, shows the panel and fills its list, remembering what
// AllGo needs to undo the silence.
void AllAudioRecorder::AllStop() {
  PresetScr::pause = true;
  if (PresetScr::loop) PresetScr::loop->pause();
  if (RecPanel) RecPanel->setAlpha(1);
  collab::recordingsListRebuild(Obj_spisok);
  for (size_t i = 0; i < gos.size(); ++i) {
    qv::AudioSource* src = sourceOf(gos[i]);
    // Despite its name, true here means the group was playing. It has to be read before stopp()
    // below, which would make each group look silent.
    isMute[i] = src && src->isPlaying();
    if (auto* player = gos[i]->getComponent<Player>()) {
      player->stopp();
    } else {
      collab::micPause(*gos[i], true);
    }
  }
  for (qv::Object* o : fxs) {
    if (qv::AudioSource* src = sourceOf(o)) src->pause();
  }
}

void AllAudioRecorder::AllGo() {
  PresetScr::pause = false;
  qv::AudioSource* master = PresetScr::loop;
  if (master) {
    master->unPause();
    // Written so the resumed groups and the master share the frame's audio clock (see toPlay).
    master->setTime(master->time());
  }
  for (size_t i = 0; i < gos.size(); ++i) {
    qv::Object* o = gos[i];
    auto* player = o->getComponent<Player>();
    if (!player) {
      collab::micPause(*o, !isMute[i]);
      continue;
    }
    if (!isMute[i]) continue;
    // The hold row sounds only while a pad holds it: one let go while the mix stood still
    // stays silent (it was not playing by itself).
    if (player->isHoldGroup() && !player->isPressed) continue;
    qv::AudioSource* src = sourceOf(o);
    if (src) {
      src->unPause();
      if (o->name() != "I" && o->name() != "E" && master) src->setTime(master->time());
    }
    if (player->csound) {
      if (auto* pad = player->csound->getComponent<ScrButton>()) pad->toOn();
    }
  }
}

// Stops the master, the groups and the effects. With `clear` set, each group's audio source is
// also stopped directly, which reaches groups that have no Player.
void AllAudioRecorder::JustReset(bool clear) {
  if (PresetScr::loop) PresetScr::loop->stop();
  for (qv::Object* o : gos) {
    if (auto* player = o->getComponent<Player>()) {
      player->stopp();
      if (player->csound) {
        if (auto* pad = player->csound->getComponent<ScrButton>()) pad->fi = 0;
      }
    }
    if (clear) {
      if (qv::AudioSource* src = sourceOf(o)) src->stop();
    }
  }
  for (qv::Object* o : fxs) {
    if (qv::AudioSource* src = sourceOf(o)) src->stop();
  }
}

// A source registered with the runtime wins over the recorder's own, so whoever supplies one
// decides the outcome of AllRandom.
qv::RandomSource& AllAudioRecorder::randomSource() {
  if (auto* shared = runtime().services().get<qv::RandomSource>()) return *shared;
  return random;
}

// Stops everything, then gives each group a chance to start one of its pads; the master starts
// last, once the choices are made.
void AllAudioRecorder::AllRandom() {
  // With launch quantize on, the random start waits for the master's next beat or bar line.
  if (LaunchQuantize::instance && LaunchQuantize::instance->defer(this, false, [this] { AllRandom(); })) return;
  qv::RandomSource& dice = randomSource();
  if (PresetScr::loop) PresetScr::loop->stop();
  PresetScr::pause = false;
  JustReset(false);
  for (qv::Object* o : gos) {
    if (o->childCount() == 0) continue;
    auto* player = o->getComponent<Player>();
    if (!player) continue;
    // One outcome in three leaves the group silent. The draw comes before the check for E, so E
    // uses up a draw too, and swapping the two lines would change the result for a given random
    // sequence.
    if (dice.below(3) == 0) continue;
    if (o->name() == "E") continue;
    // The same index picks the child pad and the player's clip, so the two must be in the same
    // order; a pad without a clip leaves the group silent.
    int index = dice.below(static_cast<int>(o->childCount()));
    if (!player->clipAt(index)) continue;
    qv::Object* child = o->child(static_cast<size_t>(index));
    auto* pad = child->getComponent<ScrButton>();
    if (!pad) continue;
    pad->fi = 1;
    player->change(child->name());
  }
  if (PresetScr::loop) PresetScr::loop->play();
}

void AllAudioRecorder::AllReset() {
  // Waiting quantized starts are cancelled first; otherwise one could fire after the reset and
  // bring the mix back.
  if (LaunchQuantize::instance) LaunchQuantize::instance->cancelAll();
  PresetScr::pause = true;
  JustReset(true);
  collab::groupKnobsReset(*this);
  for (qv::Object* o : lps) {
    if (auto* pad = o->getComponent<ScrButton>()) pad->Reset();
  }
  if (PresetScr::loop) {
    PresetScr::loop->stop();
    PresetScr::loop->play();
  }
}

void AllAudioRecorder::UpdateAudio() { collab::groupKnobsApply(*this); }

// --- The recording run --------------------------------------------------------------------

namespace {

// A deep red: the time shows on the glowing red "Rec on" picture, where a bright red would vanish.
constexpr qv::Color kRecordingRed = qv::Color::hex(0x4A0610);
constexpr float kMessageSeconds = 5;

qv::ui::Label* labelOf(qv::Object* o) { return o ? o->getComponent<qv::ui::Label>() : nullptr; }

void setActive(qv::Object* o, bool on) {
  if (o) o->setActive(on);
}

// The record button shows its look through its button's normal sprite when it has one, so
// the press feedback keeps the picture; a bare sprite is set directly.
void setButtonPicture(qv::Object* button, const char* sprite) {
  if (!button) return;
  if (auto* b = button->getComponent<qv::ui::Button>()) {
    b->setNormalSprite(sprite);
  } else if (auto* s = button->getComponent<qv::ui::Sprite>()) {
    s->setSpriteName(sprite);
  }
}

}  // namespace

// Negative times count as 0 and fractions are cut off: 75.9 gives "01:15". Minutes do not roll
// over into hours, so 3600 seconds reads "60:00".
std::string AllAudioRecorder::clockText(double seconds) {
  if (seconds < 0) seconds = 0;
  const auto whole = static_cast<long long>(std::floor(seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
  return text;
}

void AllAudioRecorder::showIdleLook() {
  setButtonPicture(RecBtn, "Rec");
  if (auto* label = labelOf(Obj_Display_label)) {
    label->setColor(qv::Color::white());
    label->setText(collab::word(runtime(), "rec"));
    collab::captionFollows(*Obj_Display_label, true);
  }
}

// Empty text is ignored, so callers can pass the recorder's error without checking whether there
// was one. A new message replaces the old one and starts the five seconds afresh.
void AllAudioRecorder::showMessage(const std::string& text) {
  auto* label = labelOf(messageLabel);
  if (!label || text.empty()) return;
  label->setText(text);
  messageLabel->setActive(true);
  messageLeft_ = kMessageSeconds;
}

void AllAudioRecorder::onFrame() {
  // The countdown comes before the recorder check because that check returns early when nothing is
  // being recorded, and messages must still disappear then.
  if (messageLeft_ > 0) {
    messageLeft_ -= runtime().time().unscaledDeltaTime;
    if (messageLeft_ <= 0) setActive(messageLabel, false);
  }
  if (!collab::recorderRunning(*this)) {
    // The recorder ended the run by itself (a full disk, a write error): the file is kept and
    // listed; the button goes back to idle and says why.
    if (running_) {
      // Cleared at once, so the end of the run is reported in one frame only. Stoper clears it
      // too, which keeps an ordinary stop from being reported here.
      running_ = false;
      showIdleLook();
      showMessage(collab::recorderError(*this));
    }
    return;
  }
  // Unscaled time keeps the clock and the limit in real seconds, whatever the time scale is set
  // to.
  V_time_spend += runtime().time().unscaledDeltaTime;
  if (auto* label = labelOf(Obj_Display_label)) label->setText(clockText(V_time_spend));
  // A missing limit means the default ten minutes, not "stop at once".
  int limit = maxMinutes;
  if (auto* settings = runtime().service<qv::Settings>()) limit = settings->getInt("RecMaxTime", maxMinutes);
  // With a limit of 10 the run ends on the first frame past 600 seconds, so it may overrun by part
  // of a frame.
  if (V_time_spend > static_cast<float>(limit) * 60.0f) {
    // The limit ends the run the way a second press does: the list slides in with the file.
    Stoper();
    toForward();
  }
}

// One button both starts and stops; which of the two it does is asked of the recorder itself, not
// of running_.
void AllAudioRecorder::GoRec() {
  if (!collab::recorderRunning(*this)) {
    // A busy microphone only keeps a run from starting; a running one can always be stopped.
    // Nor does a run start behind the recordings panel, which holds the mix stopped.
    if (panelOpen_) return;
    auto* settings = runtime().service<qv::Settings>();
    if (settings && settings->getInt("micro", 0) != 0) return;
    Starter();
    return;
  }
  Stoper();
  toForward();
}

void AllAudioRecorder::Starter() {
  if (!collab::recorderStart(*this)) {
    showIdleLook();
    showMessage(collab::recorderError(*this));
    return;
  }
  running_ = true;
  setButtonPicture(RecBtn, "Rec on");
  if (auto* label = labelOf(Obj_Display_label)) {
    // The clock runs here now; a language change must not put the word back over it.
    collab::captionFollows(*Obj_Display_label, false);
    label->setColor(kRecordingRed);
    label->setText(clockText(0));
  }
  V_time_spend = 0;
}

// The recorder is stopped before its error is read, so a failure while finishing is shown as well,
// and before AllStop, whose rebuilt list can then include the new file.
void AllAudioRecorder::Stoper() {
  running_ = false;
  showIdleLook();
  collab::recorderStop(*this);
  showMessage(collab::recorderError(*this));
  // A second stop while the panel is shown would take "nothing plays" as what to resume.
  if (!panelOpen_) AllStop();
  panelOpen_ = true;
}

// If the panel is already open and nothing is being recorded, only the slide is played again; this
// also brings back a panel that is still closing, with the saved play states untouched.
void AllAudioRecorder::OpenRec() {
  if (collab::recorderRunning(*this)) {
    Stoper();
  } else if (!panelOpen_) {
    AllStop();
    panelOpen_ = true;
  }
  toForward();
}

// Slides the panel's first child in and marks the list as open in the settings. The rows are laid
// out before the scroll view is reset, so the reset works with their final places.
void AllAudioRecorder::toForward() {
  if (RecPanel && RecPanel->object().childCount() > 0) {
    if (auto* slide = RecPanel->object().child(0)->getComponent<qv::ui::TweenPosition>()) slide->playForward();
  }
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("playlist", 1);
  if (qv::Object* rows = runtime().find("gridRecs")) {
    if (auto* grid = rows->getComponent<qv::ui::Grid>()) grid->reposition();
  }
  if (qv::Object* scroll = runtime().find("SpisokPanel")) {
    if (auto* view = scroll->getComponent<qv::ui::ScrollView>()) view->resetPosition();
  }
}

// Only begins the closing. panelOpen_ stays true until TweenEnd, so during the slide the mix
// remains stopped and GoRec still refuses to start a run.
void AllAudioRecorder::CloseRecPanel() {
  if (!panelOpen_) return;
  if (RecPanel && RecPanel->object().childCount() > 0) {
    if (auto* slide = RecPanel->object().child(0)->getComponent<qv::ui::TweenPosition>()) slide->playReverse();
  }
  startSequence(DelayDisableInfo());
}

// Completes the closing when the reverse slide ends. The end of a forward slide is ignored, and so
// is a second reverse end, because panelOpen_ is already false by then.
void AllAudioRecorder::TweenEnd() {
  qv::ui::Tween* tween = qv::ui::Tween::current();
  if (!tween || tween->direction() != qv::ui::Tween::Direction::Reverse) return;
  if (!panelOpen_) return;
  // Sources tagged demos are silenced before the mix returns, so the two do not sound together.
  for (qv::Object* o : runtime().findWithTag("demos")) {
    if (qv::AudioSource* src = sourceOf(o)) src->stop();
  }
  if (RecPanel) RecPanel->setAlpha(0);
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("playlist", 0);
  collab::recordingsListClear(Obj_spisok);
  panelOpen_ = false;
  // Comes last, after the panel's own state is cleared, and resumes what the matching AllStop
  // saved.
  AllGo();
}

void AllAudioRecorder::showListView() {
  isOpenInfoPanel = false;
  setActive(ListSongs, true);
  setActive(infoPanel, false);
  setActive(privacyLabel, false);
  setActive(playlistLabel, true);
  qv::Object* rows = nullptr;
  if (ListSongs) {
    // Looks among the direct children of ListSongs first and stops at the first match; the search
    // by name through the runtime is only the fallback.
    for (size_t i = 0; i < ListSongs->childCount() && !rows; ++i)
      if (ListSongs->child(i)->name() == "gridRecs") rows = ListSongs->child(i);
  }
  if (!rows) rows = runtime().find("gridRecs");
  // The logo fills the place of an empty list. This method only ever shows it; hiding it is done
  // in OpenInfo.
  if (rows && rows->childCount() == 0) setActive(logo, true);
}

// Puts the list view back one second after closing starts, so the contents do not switch the
// moment the slide begins.
qv::Sequence AllAudioRecorder::DelayDisableInfo() {
  co_await qv::waitForSeconds(1);
  showListView();
}

// Acts as a toggle: a second call goes back through showListView, which also clears the flag and
// decides whether the logo returns.
void AllAudioRecorder::OpenInfo() {
  if (isOpenInfoPanel) {
    showListView();
    return;
  }
  isOpenInfoPanel = true;
  setActive(ListSongs, false);
  setActive(infoPanel, true);
  setActive(privacyLabel, true);
  setActive(playlistLabel, false);
  setActive(logo, false);
}
