/*
 * Turns press, hover and enable changes into a state, and the state into a colour and sprite on
 * the target. Every state change goes through setState(), which calls setUp() first so that the
 * defaults are read before a tint overwrites them. onFrame() then polls the dispatcher for hover
 * and advances the fade that setState() started.
 */
#include "platform/ui/Button.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Collider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

Button* Button::current_ = nullptr;

Object* Button::tweenTarget() const { return targetSet_ ? target_ : &object(); }

void Button::setTweenTarget(Object* target) {
  target_ = target;
  targetSet_ = true;
  setUpDone_ = false;
}

Widget* Button::targetWidget() const {
  Object* t = tweenTarget();
  return t ? t->getComponent<Widget>() : nullptr;
}

Sprite* Button::targetSprite() const {
  Object* t = tweenTarget();
  return t ? t->getComponent<Sprite>() : nullptr;
}

void Button::setUp() {
  if (setUpDone_) return;
  setUpDone_ = true;
  if (Widget* w = targetWidget()) default_ = w->color();
  // A name already set or captured is kept, even when setTweenTarget() has asked for a new set-up.
  if (normalSprite_.empty()) {
    if (Sprite* s = targetSprite()) normalSprite_ = s->spriteName();
  }
}

const std::string& Button::normalSprite() {
  setUp();
  return normalSprite_;
}

void Button::setNormalSprite(const std::string& name) {
  setUp();
  normalSprite_ = name;
  // Hover without a sprite of its own shows the normal one, so it has to follow the change too.
  if (state_ == State::Normal || (state_ == State::Hover && hoverSprite_.empty())) {
    if (Sprite* s = targetSprite()) s->setSpriteName(name);
  }
}

Color Button::defaultColor() {
  setUp();
  return default_;
}

void Button::setDefaultColor(Color c) {
  setUp();
  default_ = c;
  if (state_ == State::Normal) setState(State::Normal, true);
}

void Button::setIsEnabled(bool enabled) {
  isEnabled_ = enabled;
  for (Collider* c : object().getComponents<Collider>()) c->setEnabled(enabled);
  setState(enabled ? State::Normal : State::Disabled, false);
}

void Button::setState(State s, bool instant) {
  setUp();
  state_ = s;
  Color to = default_;
  const std::string* sprite = &normalSprite_;
  switch (s) {
    case State::Normal:
      break;
    case State::Hover:
      to = hover_;
      if (!hoverSprite_.empty()) sprite = &hoverSprite_;
      break;
    case State::Pressed:
      to = pressed_;
      if (!pressedSprite_.empty()) sprite = &pressedSprite_;
      break;
    case State::Disabled:
      to = disabled_;
      if (!disabledSprite_.empty()) sprite = &disabledSprite_;
      break;
  }
  if (Sprite* sp = targetSprite(); sp && !sprite->empty()) sp->setSpriteName(*sprite);
  Widget* w = targetWidget();
  if (!w) return;
  if (instant || duration_ <= 0) {
    w->setColor(to);
    fadeT_ = 1;
  } else {
    // Starting from the colour now on the widget keeps an interrupted fade from jumping.
    fadeFrom_ = w->color();
    fadeTo_ = to;
    fadeT_ = 0;
  }
}

void Button::onCreate() { setUp(); }

void Button::onFrame() {
  // While the button is held, hover is left alone, so the pressed look stays even when the pointer
  // slides off.
  if (isEnabled_ && !held_) {
    UiRoot* r = UiRoot::find(runtime());
    bool hovering = r && r->events().hovered() == &object() && !r->events().pressed();
    if (hovering && state_ == State::Normal) setState(State::Hover, false);
    if (!hovering && state_ == State::Hover) setState(State::Normal, false);
  }
  if (fadeT_ < 1) {
    // With duration_ 0.2 and a frame of 0.05 s, fadeT_ grows by 0.25 and the fade ends after four
    // frames.
    fadeT_ = duration_ > 0 ? fadeT_ + time().unscaledDeltaTime / duration_ : 1;
    if (fadeT_ > 1) fadeT_ = 1;
    if (Widget* w = targetWidget()) w->setColor(lerp(fadeFrom_, fadeTo_, fadeT_));
  }
}

void Button::onDisable() {
  held_ = false;
  // Applied at once, because a fade needs onFrame() to advance it.
  if (state_ != State::Disabled) setState(State::Normal, true);
}

void Button::onPress(bool pressed) {
  if (!isEnabled_) return;
  held_ = pressed;
  setState(pressed ? State::Pressed : State::Normal, false);
}

void Button::onClick() {
  if (!isEnabled_) return;
  // Restoring the previous value keeps current() right for an outer button whose callback triggers
  // another button's click.
  Button* previous = current_;
  current_ = this;
  onClickCallbacks.invoke();
  current_ = previous;
}

}  // namespace qv::ui
