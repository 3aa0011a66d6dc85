// The mapping between the virtual screen the interface is laid out on (1080 x 1920 for the
// main scene) and the window's pixels: a uniform scale that fits the whole virtual screen into
// the window, centred, with bars on the two sides that are left over (letterboxing).
// The renderer draws with it and the interface root converts pointer positions with the same
// numbers. A plain value; any thread.
#pragma once

#include "platform/engine/Math.h"

namespace qv::render {

struct ScreenMapping {
  static constexpr float kVirtualWidth = 1080;
  static constexpr float kVirtualHeight = 1920;

  float virtualWidth = kVirtualWidth;
  float virtualHeight = kVirtualHeight;
  int screenWidth = 540;
  int screenHeight = 960;
  float scale = 0.5f;  // screen pixels per virtual pixel
  float offsetX = 0;   // screen position of the virtual origin
  float offsetY = 0;

  // Fits a virtual screen of the given size into a window of the given size.
  static ScreenMapping fit(int screenWidth, int screenHeight, float virtualWidth = kVirtualWidth,
                           float virtualHeight = kVirtualHeight);

  Vec2 toScreen(Vec2 virtualPoint) const {
    return {offsetX + virtualPoint.x * scale, offsetY + virtualPoint.y * scale};
  }
  Vec2 toVirtual(Vec2 screenPoint) const {
    return {(screenPoint.x - offsetX) / scale, (screenPoint.y - offsetY) / scale};
  }
  // The screen rectangle the virtual screen covers (x, y, w, h), rounded outward.
  void viewport(int& x, int& y, int& w, int& h) const;
  // Whether a screen point falls on the virtual screen rather than on a bar.
  bool onVirtualScreen(Vec2 screenPoint) const;
};

}  // namespace qv::render
