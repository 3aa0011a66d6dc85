// The contract between the headless interface kit (platform/ui) and the renderer
// (platform/render): each frame the kit lays out the widget tree and emits a flat list of these,
// back to front. Coordinates are virtual-screen pixels (the main scene's follows the window's shape), origin
// at the top left, y down. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Math.h"

namespace qv::ui {

enum class DrawKind { Sprite, Label, Texture, Rect };

enum class SpriteType { Simple, Sliced, Filled };

enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

enum class TextAlign { Left, Center, Right };

struct ClipRect {
  bool enabled = false;
  float x = 0, y = 0, w = 0, h = 0;  // virtual-screen pixels
  bool operator==(const ClipRect&) const = default;
};

struct DrawItem {
  DrawKind kind = DrawKind::Rect;
  uint64_t objectId = 0;  // the widget's object, for debugging and picking
  // The widget's quad: top-left, top-right, bottom-right, bottom-left (rotation allowed).
  Vec2 corners[4];
  Color color;  // final tint with every panel's alpha multiplied in
  ClipRect clip;

  // Sprite: an entry of a sprite atlas.
  std::string atlas;   // "" = the app's main atlas
  std::string sprite;  // sprite name as the scene gives it, e.g. "Oneshot pad@2x"
  SpriteType spriteType = SpriteType::Simple;
  FillDirection fillDirection = FillDirection::Radial360;
  float fillAmount = 1;  // 0..1, for Filled sprites
  bool fillClockwise = true;
  bool flipX = false, flipY = false;

  // Texture: an image file, or a texture registered by name.
  std::string texture;

  // Label.
  std::string text;
  std::string font = "Arial";  // family name, resolved through fontconfig
  float fontSize = 32;         // virtual pixels, after shrink-to-fit and the widget's world scale
  FontStyle fontStyle = FontStyle::Normal;
  float spacingX = 0;  // extra pixels between letters
  TextAlign align = TextAlign::Center;
  bool multiline = true;
  float lineWidth = 0;  // wrap width in virtual pixels (0 = no wrap)

  // Equal items draw the same pixels (the renderer redraws only items that differ).
  bool operator==(const DrawItem&) const = default;
};

}  // namespace qv::ui
