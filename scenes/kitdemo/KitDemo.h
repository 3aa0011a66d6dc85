// The "kitdemo" scene: one sheet on the 1080 x 1920 virtual screen that shows every widget kind
// of the interface kit (labels, sprites simple and filled, a texture, a button, a slider, a
// progress bar, a scroll view with a grid and a scroll bar, a popup list, touch areas, tweens
// and a value tween, kit localization). Window tests tap "DemoButton" and read the pixels of
// the places below. Main thread.
//
// Sprites used (main atlas): "white", "rounded" (sliced), "circle", "ring", "knob",
// "Oneshot pad@2x", "Oneshot pad on@2x", "Rec", "slider-track", "slider-thumb", "icon-play",
// "lightGreen". Texture: "atlas/main" (the main atlas page as an image file).
#pragma once

#include "platform/engine/Math.h"

namespace qv {
class Runtime;
}

namespace qv::scenes {

// Known places of the sheet, in virtual-screen pixels (origin top left, y down).
struct KitDemoLayout {
  // The button the window test taps, and its label.
  static constexpr Vec2 kButtonCenter{300, 980};
  // A block beside the button: kIndicatorOff until the button is clicked, then kIndicatorOn.
  static constexpr Vec2 kIndicatorCenter{760, 980};
  static constexpr unsigned kIndicatorOff = 0xD0453A;  // red
  static constexpr unsigned kIndicatorOn = 0x3BB273;   // green
  // The sheet's background colour (seen between the cards, e.g. at (540, 15)).
  static constexpr unsigned kBackground = 0x1B1F24;
};

void buildKitDemo(qv::Runtime& rt);

}  // namespace qv::scenes
