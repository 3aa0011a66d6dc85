// Static helpers for interface objects made or adjusted from code: hex colours, switching a
// whole object tree on or off, single coordinates of a world position, a button without
// tints, and the point where click analytics would be attached. Main thread.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"

namespace qv::ui {
class Button;
}

namespace qv {

class Object;

class Tools {
 public:
  // "#FF8000", "ff8000", "#ff8000cc" (extra characters ignored): c becomes (R, G, B) / 255 with
  // alpha 1. Text with fewer than six hex digits after removing every '#' leaves c unchanged,
  // logs one warning and returns false.
  static bool HexToColor(Color& c, const std::string& hex);

  // obj and every descendant, depth first in child order, end in `state`.
  static void SetActiveWithChildren(Object& obj, bool state);

  // One coordinate of the world position, read or replaced.
  static void SetPositionX(Object& t, float newX);
  static void SetPositionY(Object& t, float newY);
  static void SetPositionZ(Object& t, float newZ);
  static float GetPositionX(const Object& t);
  static float GetPositionY(const Object& t);
  static float GetPositionZ(const Object& t);

  // Every state colour of b becomes opaque white (no tint in any state).
  static void ResetColorParametrs(ui::Button& b);

  // Adds the shared, empty analytics click handler to b (once per button); `name` is unused.
  // Nothing is recorded or sent.
  static void AMAnaliticsListenOnClickEvent(ui::Button& b, const std::string& name);
  // The key under which that handler sits in a button's click list.
  static constexpr const char* kAnalyticsKey = "AMAnalitics";

 private:
  static const std::function<void()>& analyticsHandler();
};

}  // namespace qv
