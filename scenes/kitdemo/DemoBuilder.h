// Small helpers that build the kit demo's objects at virtual-screen places (origin top left,
// y down) under the interface root. Main thread, while the scene is built.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/DrawItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace qv::scenes {

class DemoBuilder {
 public:
  DemoBuilder(Runtime& rt, Object& root) : rt_(rt), root_(root) {}

  Runtime& runtime() const { return rt_; }
  Object& root() const { return root_; }

  // Moves an object so that its position is at the virtual-screen point.
  static void placeAt(Object& o, Vec2 virt);
  // A plain object at a point.
  Object* node(const std::string& name, Vec2 virt, Object* parent = nullptr);
  // A filled block of colour.
  Object* block(const std::string& name, Vec2 center, int w, int h, Color c, int depth,
                Object* parent = nullptr);
  // A sprite of the main atlas.
  ui::Sprite* sprite(const std::string& name, const std::string& sprite, Vec2 center, int w, int h, int depth,
                     Object* parent = nullptr);
  // A rounded card with a section title at its top left.
  Object* card(const std::string& name, const std::string& title, float left, float top, float w, float h);
  // A label whose anchor point (by alignment: left edge, centre or right edge; vertical centre)
  // is at the point.
  ui::Label* label(const std::string& name, const std::string& text, Vec2 at, int size, Color c,
                   ui::FontStyle style = ui::FontStyle::Normal, ui::TextAlign align = ui::TextAlign::Left,
                   int width = 480, Object* parent = nullptr);

 private:
  Runtime& rt_;
  Object& root_;
};

// The sheet's colours.
namespace demo {
inline constexpr Color kCard = Color::hex(0x262B33);
inline constexpr Color kTitle = Color::hex(0x8AB4F8);
inline constexpr Color kText = Color::hex(0xE8EAED);
inline constexpr Color kMuted = Color::hex(0x9AA0A6);
inline constexpr Color kAccent = Color::hex(0xF6AE2D);
inline constexpr Color kBlue = Color::hex(0x3D7BD9);
}  // namespace demo

}  // namespace qv::scenes
