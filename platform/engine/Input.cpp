#include "platform/engine/Input.h"

#include <algorithm>

namespace qv {

void Input::pushKey(Key key, bool down) {
  if (static_cast<int>(key) < 0 || static_cast<int>(key) >= kKeyCount) return;  // not a key
  queuedKeys_.push_back({key, down});
}

void Input::cancelKey(Key key) {
  if (static_cast<int>(key) < 0 || static_cast<int>(key) >= kKeyCount) return;
  queuedKeys_.push_back({key, false, true});
}

void Input::pushPointer(PointerEvent event) { queuedPointer_.push_back(event); }

void Input::pushDrop(DropEvent event) { queuedDrops_.push_back(std::move(event)); }

void Input::setScreenSize(int width, int height) {
  width_ = width;
  height_ = height;
}

bool Input::isModifier(Key key) {
  switch (key) {
    case Key::LeftShift:
    case Key::RightShift:
    case Key::LeftControl:
    case Key::RightControl:
    case Key::LeftAlt:
    case Key::RightAlt:
      return true;
    default:
      return false;
  }
}

bool Input::isLetterOrDigit(Key key) {
  const int k = static_cast<int>(key);
  return k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Alpha9);
}

void Input::beginFrame() {
  down_.fill(false);
  up_.fill(false);
  downWithControl_.fill(false);
  tapped_.fill(false);
  constexpr Key kModifiers[] = {Key::LeftShift,    Key::RightShift, Key::LeftControl,
                                Key::RightControl, Key::LeftAlt,    Key::RightAlt};
  // A key pressed and released inside one frame reports both edges; repeats of a held key
  // (the window's auto-repeat) report nothing new. The events are taken in order, so what was
  // held when a key went down is known even when both came in the same frame.
  for (const KeyEvent& e : queuedKeys_) {
    size_t i = index(e.key);
    if (e.down && !held_[i]) {
      down_[i] = true;
      downWithControl_[i] = held_[index(Key::LeftControl)] || held_[index(Key::RightControl)];
      for (Key m : kModifiers) {
        if (held_[index(m)]) chorded_[index(m)] = true;
      }
      chorded_[i] = false;
      held_[i] = true;
    } else if (!e.down && held_[i]) {
      up_[i] = true;
      held_[i] = false;
      if (isModifier(e.key)) tapped_[i] = !chorded_[i] && !e.cancelled;
    }
  }
  queuedKeys_.clear();
  frameEvents_.swap(queuedPointer_);
  queuedPointer_.clear();
  frameDrops_.swap(queuedDrops_);
  queuedDrops_.clear();
  for (const PointerEvent& e : frameEvents_) {
    pointer_ = e.position;
    if (e.kind == PointerEvent::Kind::Down) pointerHeld_ = true;
    if (e.kind == PointerEvent::Kind::Up) pointerHeld_ = false;
  }
}

bool Input::anyKeyDown() const {
  return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

}  // namespace qv
