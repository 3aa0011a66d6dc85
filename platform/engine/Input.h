// Keys and the pointer as the frame sees them. The window (or a script, or a test) feeds raw
// events in; beginFrame() turns them into this frame's down/up states. Main thread.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Key.h"
#include "platform/engine/Math.h"

namespace qv {

struct PointerEvent {
  // Wheel: a turn of the mouse wheel at `position`, `wheel` notches (positive away from the
  // user, that is up); it presses nothing.
  enum class Kind { Down, Move, Up, Wheel };
  Kind kind;
  Vec2 position;  // screen pixels, origin top left
  float wheel = 0;
};

// A file dropped onto the window (from a file manager), at the pointer's place.
struct DropEvent {
  Vec2 position;  // screen pixels, origin top left
  std::string path;
};

class Input {
 public:
  // Raw events, queued until the next beginFrame().
  void pushKey(Key key, bool down);
  // A held key let go of without the user releasing it (the window lost the focus): it goes
  // up as usual but never counts as a modifier tapped on its own.
  void cancelKey(Key key);
  void pushPointer(PointerEvent event);
  void pushDrop(DropEvent event);
  void setScreenSize(int width, int height);

  // Called by the frame loop at the start of each frame.
  void beginFrame();

  bool keyDown(Key key) const { return down_[index(key)]; }  // went down this frame
  bool keyUp(Key key) const { return up_[index(key)]; }      // went up this frame
  bool key(Key key) const { return held_[index(key)]; }      // held now
  bool anyKeyDown() const;

  // Shortcuts and modifiers, as desktop programs treat them.
  // Went down this frame while a Control key (either side) was held: part of a shortcut.
  bool keyDownWithControl(Key key) const { return downWithControl_[index(key)]; }
  // A modifier key (Shift, Control or Alt, either side) that went up this frame without any
  // other key having gone down while it was held: the modifier was tapped on its own.
  bool modifierTapped(Key key) const { return tapped_[index(key)]; }
  static bool isModifier(Key key);
  // The letters A..Z and the digits of the number row.
  static bool isLetterOrDigit(Key key);
  // A key taken by one control for a while (the piano's keys while its view is open): the
  // ordinary key bindings leave its presses alone until it is given back. The raw state above
  // still reports it; a binding that was pressed when the key was taken still gets its release.
  void setKeySuspended(Key key, bool suspended) { suspended_[index(key)] = suspended; }
  bool keySuspended(Key key) const { return suspended_[index(key)]; }

  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return pointerHeld_; }
  // This frame's pointer events in order, for the interface kit's dispatcher.
  const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }

  // This frame's dropped files, in order.
  const std::vector<DropEvent>& drops() const { return frameDrops_; }

  // Screen pixels per point of the desktop (2 on a doubled display): what the interface draws
  // at to look the size the desktop's other windows do. Set by whoever opens the screen.
  void setPixelScale(float s) { pixelScale_ = s > 0 ? s : 1.0f; }
  float pixelScale() const { return pixelScale_; }

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

 private:
  static size_t index(Key key) { return static_cast<size_t>(key); }

  struct KeyEvent {
    Key key;
    bool down;
    bool cancelled = false;
  };
  std::vector<KeyEvent> queuedKeys_;
  std::vector<PointerEvent> queuedPointer_;
  std::vector<PointerEvent> frameEvents_;
  std::vector<DropEvent> queuedDrops_, frameDrops_;
  std::array<bool, kKeyCount> down_{}, up_{}, held_{}, suspended_{};
  std::array<bool, kKeyCount> downWithControl_{}, tapped_{};
  std::array<bool, kKeyCount> chorded_{};  // a modifier held while another key went down
  Vec2 pointer_;
  bool pointerHeld_ = false;
  int width_ = 1080, height_ = 1920;
  float pixelScale_ = 1;
};

}  // namespace qv
