// Keeps an object placed relative to a container's rectangle (by default its parent): the
// point at `side` of the container, plus a relative offset (fractions of the container's size)
// plus a pixel offset, becomes the object's world position. The interface root applies it in
// each layout pass before the object's widgets; the update mode says how often. A container
// that carries a widget is let go when it is destroyed; any other container must outlive the
// anchor (or be cleared first). Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace qv {
class Object;
}

namespace qv::ui {

class Anchor : public Component {
 public:
  Anchor() = default;
  explicit Anchor(Object* container) : container_(container), containerSet_(true) {}

  // nullptr (the default) means the object's parent.
  Object* container() const;
  void setContainer(Object* c) {
    container_ = c;
    containerSet_ = true;
    dropped_ = false;
    markInterfaceChanged();
  }
  Pivot side() const { return side_; }
  void setSide(Pivot s) {
    side_ = s;
    markInterfaceChanged();
  }
  Vec2 relativeOffset() const { return relative_; }
  void setRelativeOffset(Vec2 r) {
    relative_ = r;
    markInterfaceChanged();
  }
  Vec2 pixelOffset() const { return pixel_; }
  void setPixelOffset(Vec2 p) {
    pixel_ = p;
    markInterfaceChanged();
  }
  AnchorUpdate updateMode() const { return mode_; }
  void setUpdateMode(AnchorUpdate m) {
    mode_ = m;
    markInterfaceChanged();
  }

  // Places the object now.
  void apply();
  void layoutPass();
  void dropContainer(const Object* target);

  void onCreate() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  Object* container_ = nullptr;
  bool containerSet_ = false;
  bool dropped_ = false;
  Pivot side_ = Pivot::Center;
  Vec2 relative_;
  Vec2 pixel_;
  AnchorUpdate mode_ = AnchorUpdate::OnUpdate;
  bool pending_ = true;
};

}  // namespace qv::ui
