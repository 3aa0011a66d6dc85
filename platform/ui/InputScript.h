// Timed input for headless and windowed runs: a text of one action a line, played into the
// runtime's raw input as the seconds come due (seconds of the runtime's scene clock,
// Time::time: real time, but a frame longer than maximumDeltaTime counts only that much).
//
//   <seconds> tap <object>            press at the object's touch area, release next frame
//   <seconds> press <object>          pointer down at the object
//   <seconds> release <object>        pointer up at the object
//   <seconds> drag <object> <dx> <dy> down at the object, move by (dx, dy) virtual-screen
//                                     pixels (y down) next frame, up the frame after
//   <seconds> key <key-name> down|up  a key edge (names as in platform/engine/Key.h, single
//                                     characters, and the short names keyAliases() lists)
//   <seconds> pointer <x> <y> down|move|up   a raw pointer event in virtual-screen pixels
//   <seconds> pointer-on <object> <fx> <fy> down|move|up   a raw pointer event at a point of
//                                     the object's rectangle: fx, fy from -1 to 1, -1 -1 the
//                                     top-left corner, 0 0 the centre, 1 1 the bottom-right
//                                     (y down, as for pointer)
//   <seconds> wheel <object> <notches>  the mouse wheel turned over the object's touch area,
//                                     notches positive up (away from the user)
//   <seconds> drop <object> <path>    a file dropped at the object's touch area (the path runs
//                                     to the end of the line)
//   # a comment (also after an action, following a blank)
//
// Object names run to the end of the line (drag and pointer-on: up to the numbers) and may be
// quoted; a name may be a path, "bpm/plus" (see ObjectPath). A UTF-8 byte-order mark at the
// start is skipped. A malformed line or an unknown action fails parse() with a message naming
// the line (parse() does not log it: the caller reports error() once); an object that is not
// found (active) when its action comes due stops the script with a logged message naming the
// line. Positions go through the interface root's virtual-to-screen mapping.
// Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Key.h"
#include "platform/engine/Math.h"

namespace qv {
class Object;
class Runtime;
}  // namespace qv

namespace qv::ui {

class InputScript {
 public:
  struct Action {
    enum class Kind { Tap, Press, Release, Drag, Key, Pointer, PointerOn, Wheel, Drop };
    Kind kind = Kind::Tap;
    double at = 0;
    int line = 0;
    std::string object;
    Vec2 xy;  // drag delta, pointer position, pointer-on fractions, or wheel notches in y
    Key key = Key::A;
    bool down = true;
    PointerEvent::Kind pointer = PointerEvent::Kind::Down;
    std::string path;  // drop
  };

  // Replaces the actions; false with error() set when a line is malformed.
  [[nodiscard]] bool parse(const std::string& text);
  [[nodiscard]] bool loadFile(const std::filesystem::path& path);
  const std::string& error() const { return error_; }
  const std::vector<Action>& actions() const { return actions_; }
  // The time of the next action still to run (infinity when none is left); a render that
  // steps its own clock can land a frame on it.
  double nextActionTime() const;

  // Short key names accepted besides the engine's own ("Right" for "RightArrow", ...).
  static const std::vector<std::pair<std::string_view, Key>>& keyAliases();
  // An engine key name, a single character, or an alias.
  static std::optional<Key> keyNamed(std::string_view name);
  // The virtual-screen point at fractions (fx, fy), each -1..1, of the object's widget
  // rectangle (-1 -1 top left, y down); nothing when the object has no widget or there is no
  // interface root.
  static std::optional<Vec2> pointOn(Runtime& runtime, const Object& object, Vec2 fractions);

  // Plays what is due; call once a frame before the input is read (the FrameStart stage).
  void update(Runtime& runtime);
  // Adds update() to the runtime's FrameStart stage. The script must outlive the runtime.
  void install(Runtime& runtime);

  // Every action has run (or the script stopped on an error), and no event is still queued.
  // How long an action waits for its object to appear before the script fails (scene clock).
  static constexpr double kObjectWaitSeconds = 1.0;
  // Actions played so far (in order; one waiting for its object is not played yet).
  size_t playedCount() const { return next_; }
  bool done() const { return (failed_ || next_ >= actions_.size()) && queued_.empty(); }
  bool failed() const { return failed_; }
  // Events of played actions still waiting for their frame (a tap's release, drag steps).
  bool hasQueuedEvents() const { return !queued_.empty(); }

 private:
  struct Queued {
    int64_t frame;
    PointerEvent event;
  };
  [[nodiscard]] bool objectPoint(Runtime& rt, const Action& a, Vec2& screen);
  void fail(const std::string& message);

  std::vector<Action> actions_;
  size_t next_ = 0;
  double waitingSince_ = -1;  // scene time the next action began to wait for its object
  std::vector<Queued> queued_;
  std::string error_;
  bool failed_ = false;
};

}  // namespace qv::ui
