#include "app/loops/ScrButton.h"

#include <cctype>
#include <cmath>

#include "app/loops/Collaborators.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/Player.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widget.h"

using qv::app::LaunchQuantize;
namespace collab = qv::app::collab;

namespace {

bool ownPadName(const std::string& n) { return !n.empty() && (n[0] == 'I' || n[0] == 'M'); }

// "bass3" is shown as "BASS": upper case, last character dropped.
std::string padCaption(const std::string& clipName) {
  if (clipName.empty()) return "";
  std::string out = clipName.substr(0, clipName.size() - 1);
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace

void ScrButton::onStart() {
  if (ownPadName(object().name())) Starter(number);
}

qv::Object* ScrButton::indicator() const { return object().child(0); }
qv::Object* ScrButton::stateWidget() const { return object().child(1); }

bool ScrButton::isReversed() const { return reversed && reversed->enabled(); }

void ScrButton::setIndicatorFill(float amount) {
  qv::Object* ind = indicator();
  if (!ind) return;
  if (auto* s = ind->getComponent<qv::ui::Sprite>()) s->setFillAmount(amount);
}

void ScrButton::Starter(int i) {
  qv::Object* nameChild = object().findChild("name");
  label = nameChild ? nameChild->getComponent<qv::ui::Label>() : nullptr;
  qv::Object* parent = object().parent();
  player = parent ? parent->getComponent<Player>() : nullptr;
  qv::Object* loaded = object().findChild("loaded");
  reversed = loaded ? loaded->getComponent<qv::ui::Sprite>() : nullptr;
  collab::fillerAwake(object().findChild("Filler"));

  if (!ownPadName(object().name())) {
    number = i;
    qv::ClipPtr clip = player ? player->clipAt(i) : nullptr;
    if (label) {
      label->setText(clip ? padCaption(clip->name()) : "");
      collab::padCaption(label->object(), label->text());
    }
  }
  SetOffPrefs();
}

void ScrButton::SetOffPrefs() {
  if (player) player->stopp();
}

void ScrButton::onPress(bool pressed) {
  if (!player) {
    // A pad of no group (a microphone pad) still switches its state on a press.
    if (pressed) OnPressDown1();
    return;
  }
  if (player->isHoldGroup()) {
    // Several hold pads may be down at once; the group keeps their order and hands the row
    // to the last one pressed, which switching through change() would lose.
    player->holdPad(&object(), pressed);
    fi = pressed ? 1 : 0;
    return;
  }
  bool import = player->isImportGroup();
  if (import) collab::importPressState(player->object(), pressed);
  if (!pressed) return;
  if (import) {
    collab::importPadDown(player->object(), number, time().realtimeSinceStartup);
    if (!player->clipAt(number)) {
      collab::importBrowse(player->object(), number);
      return;
    }
  }
  OnPressDown1();
}

void ScrButton::OnPressDown1() {
  auto* settings = runtime().service<qv::Settings>();
  bool reverseMode = settings && settings->getInt("rev", 0) == 1;
  if (!(player && player->isImportGroup()) && reverseMode) {
    if (player && player->csound == &object() && player->asource) {
      player->asource->setPitch(-player->asource->pitch());
    }
    if (reversed) reversed->setEnabled(!reversed->enabled());
    return;
  }
  auto press = [this] {
    fi = (fi + 1) % 2;
    if (player) player->change(object().name());
  };
  // Launch quantize holds a start or stop of an ordinary group until the next line of the
  // master; a second press while it waits takes it back. The hold and import rows and pads of
  // no group follow their own time.
  if (player && !player->isHoldGroup() && !player->isImportGroup() && LaunchQuantize::instance) {
    if (LaunchQuantize::instance->cancel(this)) return;
    if (LaunchQuantize::instance->defer(this, false, press, indicator())) return;
  }
  press();
}

void ScrButton::Reset() {
  if (!player || player->isImportGroup() || player->isHoldGroup()) return;
  if (player->asource) player->asource->setPitch(std::fabs(player->asource->pitch()));
  if (reversed) reversed->setEnabled(false);
}

void ScrButton::toOn() {
  if (qv::Object* nameChild = object().findChild("name")) {
    if (auto* w = nameChild->getComponent<qv::ui::Widget>()) w->setColor(qv::Color::black());
  }
  if (object().name() == "E") setIndicatorFill(0);
  if (qv::Object* ind = indicator()) ind->setActive(true);
}
