// One key of the piano view: its place in the two octaves (0..23 from the lowest C), its face
// and its scale mark. A press plays the key's note and holds it while the pointer stays down;
// moving the pointer onto another key plays that one instead (a glissando). The object's name
// is "PianoKey" and the MIDI note it plays now ("PianoKey60" is C4), renamed by the octave
// buttons, so scripts and MIDI learn reach the note they mean.
//
// Main thread only (interface events).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv::ui {
class Widget;
}

namespace qv::app::piano {

class Piano;

class PianoKey : public qv::Component {
 public:
  Piano* piano = nullptr;
  int index = 0;  // semitones above the keyboard's lowest C
  bool black = false;
  qv::ui::Widget* face = nullptr;
  qv::ui::Widget* mark = nullptr;
  qv::Color normal = qv::Color::white();
  qv::Color down = qv::Color::white();

  void onPress(bool pressed) override;
  void onDrag(qv::Vec2 delta) override;

  // True for the semitones of an octave that are black keys (1, 3, 6, 8, 10).
  static bool isBlack(int semitone);
};

}  // namespace qv::app::piano
