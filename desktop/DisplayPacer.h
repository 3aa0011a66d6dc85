// When the window draws its next picture. Small changes (frames the renderer could draw in
// parts: the level meter, the pads' progress, a pulsing button) are shown at most
// kSmallChangesPerSecond times a second, which halves what drawing and presenting cost while
// loops play; a whole-picture change, a frame with input in the window and the first change
// after a still picture are shown at once, so what the user does is answered without delay.
// Sound never waits for a picture: this only decides when the display draws.
// Main thread.
#pragma once

namespace qv::desktop {

class DisplayPacer {
 public:
  static constexpr double kSmallChangesPerSecond = 30;

  // Whether this frame draws; `now` is the loop's unscaled time in seconds, `input` whether
  // the window had input (pointer, keys, a resize or an expose) since the last picture. A frame
  // that does not draw leaves its changes to the next one, which draws them all.
  bool due(double now, bool input) const {
    if (input || !lastWasPartial_) return true;
    // A quarter of a 60 Hz frame of slack: a loop paced to 60 frames a second shows every
    // second frame, not every third one when the clock comes in a little early.
    constexpr double kSlack = 1.0 / 240;
    return now - lastShown_ >= 1.0 / kSmallChangesPerSecond - kSlack;
  }
  // A picture went out; `partial` when it showed only the areas that changed.
  void shown(double now, bool partial) {
    lastShown_ = now;
    lastWasPartial_ = partial;
  }
  // The frame drew but nothing had changed: the picture is still, the next change goes out at once.
  void still() { lastWasPartial_ = false; }

 private:
  double lastShown_ = 0;
  bool lastWasPartial_ = false;
};

}  // namespace qv::desktop
