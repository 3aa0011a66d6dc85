// A scrolling area: the object carries a clipping Panel; dragging moves the object (its
// content, the widgets below it) and shifts the panel's clip offset back, so the visible region
// stays in place while the content slides under it. On release the content springs back inside
// the region (at once). Entries pass their drags on with a DragScrollView. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/UiTypes.h"

namespace qv::ui {

class Panel;
class ScrollBar;

class ScrollView : public Component, public Lifetime {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted };

  Movement movement() const { return movement_; }
  void setMovement(Movement m) { movement_ = m; }
  // Which corner of the content rests at the region's same corner at the start.
  Pivot contentPivot() const { return contentPivot_; }
  void setContentPivot(Pivot p) { contentPivot_ = p; }
  bool restrictWithinPanel() const { return restrict_; }
  void setRestrictWithinPanel(bool r) { restrict_ = r; }

  void setHorizontalScrollBar(ScrollBar* bar);
  void setVerticalScrollBar(ScrollBar* bar);
  // The bars, or nullptr (also once a bar has been destroyed).
  ScrollBar* horizontalScrollBar() const { return hWatch_.expired() ? nullptr : hBar_; }
  ScrollBar* verticalScrollBar() const { return vWatch_.expired() ? nullptr : vBar_; }

  // Bounds of the active widgets below the object, in the object's local space.
  Rect bounds() const;
  // The clip region in the object's local space.
  Rect region() const;
  // Moves the content by a local delta (the clip region stays where it is).
  void moveRelative(Vec2 delta);
  // Back to the start: the content's pivot corner on the region's.
  void resetPosition();
  // Scroll to fractions 0..1 (x: 0 = left edge shown; y: 0 = top shown).
  void setDragAmount(float x, float y, bool updateBars = true);
  // Brings the content back inside the region; true when it moved.
  bool restrictWithinBounds();
  // Sets the bars' sizes and values from the content and the region.
  void updateScrollbars();
  bool dragging() const { return dragging_; }

  void onStart() override;
  void onPress(bool pressed) override;
  void onDrag(Vec2 delta) override;
  // The mouse wheel: a notch scrolls kWheelStep pixels along the view's movement (positive
  // notches, away from the user, bring the start back into view), kept inside the bounds.
  void onWheel(float notches) override;
  static constexpr float kWheelStep = 60;

 private:
  Panel* panel() const;
  Vec2 constrain(Vec2 d) const;

  Movement movement_ = Movement::Vertical;
  Pivot contentPivot_ = Pivot::TopLeft;
  bool restrict_ = true;
  ScrollBar* hBar_ = nullptr;
  ScrollBar* vBar_ = nullptr;
  Watch hWatch_, vWatch_;
  bool dragging_ = false;
  bool fromBar_ = false;
};

}  // namespace qv::ui
