// A loop pad: a child of its group (Player). Its children follow one layout: child 0 is the
// playing indicator (a filled sprite, active while the loop plays), child 1 is the name label
// (white when off, black when on), "loaded" is the reverse marker, "Filler" the progress
// display and "icon" the group's icon. A press toggles the pad's switch state and asks the
// group to switch; in reverse mode it toggles the reverse marker instead.
//
// Main thread only: interface press events (touch or keyboard) and calls from the group, the
// preset manager and the transport.
#pragma once

#include "platform/engine/Component.h"

namespace qv::ui {
class Label;
class Sprite;
}  // namespace qv::ui

class Player;

class ScrButton : public qv::Component {
 public:
  // Kept for the knobs; nothing here reads them.
  float volume = 1, pitch = 1, pan = 0;
  // Switch state: 1 = its loop is meant to play.
  int fi = 0;
  // Index in the group, and of its clip in the group's ac.
  int number = 0;
  // The reverse marker (child "loaded"): while enabled, the loop plays backwards.
  qv::ui::Sprite* reversed = nullptr;
  Player* player = nullptr;
  qv::ui::Label* label = nullptr;

  void onStart() override;
  void onPress(bool pressed) override;

  // Binds the pad to its children and group, names it after its clip, shows the group stopped.
  void Starter(int i);
  void SetOffPrefs();
  // A press in an ordinary or import group.
  void OnPressDown1();
  // Clears the reverse state (the transport's reset).
  void Reset();
  // Shows the pad as on.
  void toOn();

  bool isReversed() const;
  // Child 0 and child 1 of the layout.
  qv::Object* indicator() const;
  qv::Object* stateWidget() const;
  void setIndicatorFill(float amount);
};
