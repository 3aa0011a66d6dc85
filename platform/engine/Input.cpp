#include "platform/engine/Input.h"

#include <algorithm>

namespace qv {

void Input::pushKey(Key key, bool down) {
  if (static_cast<int>(key) < 0 || static_cast<int>(key) >= kKeyCount) return;  // not a key
  queuedKeys_.push_back({key, down});
}

void Input::pushPointer(PointerEvent event) { queuedPointer_.push_back(event); }

void Input::pushDrop(DropEvent event) { queuedDrops_.push_back(std::move(event)); }

void Input::setScreenSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void Input::beginFrame() {
  down_.fill(false);
  up_.fill(false);
  // A key pressed and released inside one frame reports both edges; repeats of a held key
  // (the window's auto-repeat) report nothing new.
  for (const KeyEvent& e : queuedKeys_) {
    size_t i = index(e.key);
    if (e.down && !held_[i]) {
      down_[i] = true;
      held_[i] = true;
    } else if (!e.down && held_[i]) {
      up_[i] = true;
      held_[i] = false;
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
