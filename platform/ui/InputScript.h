// Timed input for headless and windowed runs: a text of one action a line, played into the
// runtime's raw input as the seconds come due (real seconds since the runtime started).
//
//   <seconds> tap <object>            press at the object's touch area, release next frame
//   <seconds> press <object>          pointer down at the object
//   <seconds> release <object>        pointer up at the object
//   <seconds> drag <object> <dx> <dy> down at the object, move by (dx, dy) virtual-screen
//                                     pixels (y down) next frame, up the frame after
//   <seconds> key <key-name> down|up  a key edge (names as in platform/engine/Key.h)
//   <seconds> pointer <x> <y> down|move|up   a raw pointer event in virtual-screen pixels
//   # a comment (also after an action, following a blank)
//
// Object names run to the end of the line (drag: up to the two numbers) and may be quoted.
// A malformed line or an unknown action fails parse() with a message naming the line; an
// object that is not found (active) when its action comes due stops the script with a message
// naming the line. Positions go through the interface root's virtual-to-screen mapping.
// Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Key.h"
#include "platform/engine/Math.h"

namespace qv {
class Runtime;
}

namespace qv::ui {

class InputScript {
 public:
  struct Action {
    enum class Kind { Tap, Press, Release, Drag, Key, Pointer };
    Kind kind = Kind::Tap;
    double at = 0;
    int line = 0;
    std::string object;
    Vec2 xy;  // drag delta or pointer position
    Key key = Key::A;
    bool down = true;
    PointerEvent::Kind pointer = PointerEvent::Kind::Down;
  };

  // Replaces the actions; false with error() set when a line is malformed.
  bool parse(const std::string& text);
  bool loadFile(const std::filesystem::path& path);
  const std::string& error() const { return error_; }
  const std::vector<Action>& actions() const { return actions_; }

  // Plays what is due; call once a frame before the input is read (the FrameStart stage).
  void update(Runtime& runtime);
  // Adds update() to the runtime's FrameStart stage. The script must outlive the runtime.
  void install(Runtime& runtime);

  // Every action has run (or the script stopped on an error), and no event is still queued.
  bool done() const { return (failed_ || next_ >= actions_.size()) && queued_.empty(); }
  bool failed() const { return failed_; }

 private:
  struct Queued {
    int64_t frame;
    PointerEvent event;
  };
  bool objectPoint(Runtime& rt, const Action& a, Vec2& screen);
  void fail(const std::string& message);

  std::vector<Action> actions_;
  size_t next_ = 0;
  std::vector<Queued> queued_;
  std::string error_;
  bool failed_ = false;
};

}  // namespace qv::ui
