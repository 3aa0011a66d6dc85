// A widget that draws one sprite of an atlas: simple (stretched), sliced (nine-slice borders)
// or filled (only `fillAmount` of it shows, along a fill direction; progress bars and knob
// fills). Main thread.
#pragma once

#include <string>

#include "platform/ui/Widget.h"

namespace qv::ui {

class Sprite : public Widget {
 public:
  Sprite() = default;
  explicit Sprite(std::string spriteName) : sprite_(std::move(spriteName)) {}

  const std::string& atlas() const { return atlas_; }
  void setAtlas(const std::string& a) { atlas_ = a; }
  const std::string& spriteName() const { return sprite_; }
  void setSpriteName(const std::string& s) { sprite_ = s; }
  SpriteType type() const { return type_; }
  void setType(SpriteType t) { type_ = t; }
  FillDirection fillDirection() const { return fillDirection_; }
  void setFillDirection(FillDirection d) { fillDirection_ = d; }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }
  // Fills run clockwise (radial) or from the left / bottom (linear); invert reverses them.
  bool invert() const { return invert_; }
  void setInvert(bool i) { invert_ = i; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void setFlip(bool x, bool y) {
    flipX_ = x;
    flipY_ = y;
  }

  // Whether the root's sprite catalog knows this sprite (false when there is no catalog).
  bool hasSprite() const;
  // Takes the sprite's atlas size; false (size unchanged) when it is not known.
  bool makePixelPerfect();

  void emit(std::vector<DrawItem>& out) const override;

 private:
  std::string atlas_;
  std::string sprite_;
  SpriteType type_ = SpriteType::Simple;
  FillDirection fillDirection_ = FillDirection::Radial360;
  float fillAmount_ = 1;
  bool invert_ = false;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace qv::ui
