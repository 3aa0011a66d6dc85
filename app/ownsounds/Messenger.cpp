/*
 * Shows and hides a message box through the tween, collider and widget on its own object, skipping
 * those that are absent. Off closes the collider as the fade starts, so a fading box takes no
 * second tap.
 */
#include "app/ownsounds/Messenger.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/Widget.h"

void Messenger::On() {
  if (auto* collider = object().getComponent<qv::ui::BoxCollider>()) collider->setEnabled(true);
  if (auto* tween = object().getComponent<qv::ui::TweenAlpha>()) {
    // A fade from an earlier Off may still be running; left enabled, it would go on fading the new
    // message.
    tween->resetToBeginning();
    tween->setEnabled(false);
  }
  if (auto* w = object().getComponent<qv::ui::Widget>()) w->setAlpha(1);
  shown_ = true;
}

void Messenger::Off() {
  if (auto* s = runtime().service<qv::Settings>()) {
    s->setInt("iTunesL1", 0);
    s->setInt("iTunesL2", 0);
  }
  if (auto* tween = object().getComponent<qv::ui::TweenAlpha>()) {
    tween->resetToBeginning();
    tween->playForward();
  } else if (auto* w = object().getComponent<qv::ui::Widget>()) {
    // Without a tween the box vanishes at once.
    w->setAlpha(0);
  }
  if (auto* collider = object().getComponent<qv::ui::BoxCollider>()) collider->setEnabled(false);
  shown_ = false;
}

void Messenger::show(const std::string& text) {
  On();
  if (message) message->setText(text);
}
