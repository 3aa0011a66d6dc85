// Plays a pad (or any pressable object) from the keyboard: watches one key, or two
// interchangeable keys, and turns key-down and key-up into the same press and release events
// a touch produces, delivered to every component on its own object. A held key sends one
// press; its release (or the release of either key) sends one release.
// Desktop conventions: a letter or digit that goes down while Control is held sends nothing
// (it is a shortcut); a modifier key (Shift, Control, Alt) sends its press and release together
// when it is let go, and only when no other key went down while it was held.
//
// Main thread only: the frame hook reads the frame's key-down and key-up flags.
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Key.h"

class KeyboardKeySet : public qv::Component {
 public:
  qv::Key V_key = qv::Key::Space;
  std::optional<qv::Key> V_key2;  // empty = not used
  bool isPressed = false;
  // While set, a key going down sends nothing; the release of a key already down still
  // does (a modal panel blocks new presses without leaving a held pad held).
  bool pressesBlocked = false;

  KeyboardKeySet() = default;
  explicit KeyboardKeySet(qv::Key key, std::optional<qv::Key> key2 = std::nullopt)
      : V_key(key), V_key2(key2) {}

  void onFrame() override;

 private:
  void send(bool pressed);
};
