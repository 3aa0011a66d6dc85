// The base of everything the interface kit draws: a rectangle on a scene object with a size in
// virtual pixels, a pivot, a drawing depth, a colour with alpha, and anchors that tie each of its
// four sides to another object's rectangle (a relative position along that rectangle plus an
// absolute offset in pixels). A plain Widget draws nothing unless it is filled (a flat block of
// its colour); it serves as a container and an anchor target. The interface root lays the tree
// out and reads the results written here. Main thread.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/DrawItem.h"
#include "platform/ui/LayoutEntry.h"
#include "platform/ui/UiTypes.h"

namespace qv::ui {

class UiRoot;

// One side of an anchored widget: `relative` runs along the target's rectangle (0 = its left or
// bottom edge, 1 = its right or top edge), `absolute` is added in pixels.
struct AnchorPoint {
  Object* target = nullptr;
  float relative = 0;
  float absolute = 0;
};

class Widget : public Component {
 public:
  enum class AspectRatio { Free, BasedOnWidth, BasedOnHeight };

  Widget() = default;
  Widget(int width, int height) : width_(width), height_(height) {}

  // --- Size, pivot, depth -------------------------------------------------------------------
  int width() const { return width_; }
  int height() const { return height_; }
  void setWidth(int w);
  void setHeight(int h);
  void setSize(int w, int h);
  Pivot pivot() const { return pivot_; }
  void setPivot(Pivot p) {
    if (p == pivot_) return;
    pivot_ = p;
    markInterfaceChanged();
  }
  int depth() const { return depth_; }
  void setDepth(int d) {
    if (d == depth_) return;
    depth_ = d;
    markInterfaceChanged();
  }
  // With a kept aspect ratio, setting the leading side also sets the other one.
  AspectRatio keepAspectRatio() const { return keepAspect_; }
  void setKeepAspectRatio(AspectRatio mode);
  float aspectRatio() const { return aspect_; }  // width / height
  void setAspectRatio(float ratio);

  // --- Colour ---------------------------------------------------------------------------------
  Color color() const { return color_; }
  void setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    markInterfaceChanged();
  }
  float alpha() const { return color_.a; }
  void setAlpha(float a) {
    if (a == color_.a) return;
    color_.a = a;
    markInterfaceChanged();
  }
  // A plain widget that is filled draws a flat rectangle of its colour.
  bool filled() const { return filled_; }
  void setFilled(bool f) {
    filled_ = f;
    markInterfaceChanged();
  }
  // After a layout pass: the colour with the alpha of every enclosing widget and panel multiplied in.
  float finalAlpha() const { return finalAlpha_; }
  Color finalColor() const { return {color_.r, color_.g, color_.b, finalAlpha_}; }
  int panelDepth() const { return panelDepth_; }

  // A box collider on the same object follows the widget's rectangle when this is set.
  bool autoResizeBoxCollider() const { return autoResizeCollider_; }
  void setAutoResizeBoxCollider(bool b) {
    autoResizeCollider_ = b;
    markInterfaceChanged();
  }

  // --- Anchors ----------------------------------------------------------------------------------
  AnchorPoint leftAnchor, rightAnchor, bottomAnchor, topAnchor;
  // All four sides on the target's edges (the widget fills the target), offsets 0.
  void setAnchor(Object* target);
  void setAnchor(Object* target, float relLeft, float absLeft, float relBottom, float absBottom,
                 float relRight, float absRight, float relTop, float absTop);
  void clearAnchors();
  bool isAnchored() const;
  AnchorUpdate anchorUpdate() const { return anchorUpdate_; }
  void setAnchorUpdate(AnchorUpdate mode) {
    anchorUpdate_ = mode;
    markInterfaceChanged();
  }
  // Re-evaluates the anchors now, whatever the update mode.
  void updateAnchors();
  // Forgets every anchor that points at `target` (it is going away).
  void dropAnchorTarget(const Object* target);
  // Whether the anchor sides were written directly since the last layout pass (they are
  // plain fields; the interface root checks them before it skips a layout).
  bool anchorsEditedSinceLayout() const;

  // --- Geometry ---------------------------------------------------------------------------------
  // The rectangle in the object's local space (the pivot sits at the local origin).
  Rect localRect() const;
  // Corners in world space: bottom left, top left, top right, bottom right.
  void worldCorners(Vec2 out[4]) const;
  // The axis-aligned bounds of the corners in world space.
  Rect worldRect() const;

  // --- Used by the interface root's layout pass ------------------------------------------------
  // Anchors (by update mode) and any self-sizing of the widget kind.
  void layoutPass();
  // Appends this widget's draw items (back to front within the widget).
  virtual void emit(std::vector<DrawItem>& out) const;

  void onCreate() override;
  void onEnable() override;
  void onDestroy() override;

 protected:
  // Called after the size changed (labels re-measure, sliders redraw).
  virtual void onResize() {}
  // Kind-specific layout after anchoring (text fitting, collider sizing).
  virtual void layoutContent() {}
  // The item every draw of this widget starts from: its quad, final colour and clip.
  DrawItem baseItem(DrawKind kind) const;
  UiRoot* root() const { return root_; }

 private:
  friend class UiRoot;
  void applySides(bool horizontal, float lo, float hi, bool hasLo, bool hasHi);

  int width_ = 100, height_ = 100;
  Pivot pivot_ = Pivot::Center;
  int depth_ = 0;
  Color color_;
  bool filled_ = false;
  AspectRatio keepAspect_ = AspectRatio::Free;
  float aspect_ = 1;
  bool autoResizeCollider_ = false;
  AnchorUpdate anchorUpdate_ = AnchorUpdate::OnUpdate;
  bool anchorsPending_ = true;  // OnEnable / OnStart modes: evaluate at the next pass
  AnchorPoint laidOutAnchors_[4];  // the sides as the last pass saw them

  // Written by the layout pass.
  UiRoot* root_ = nullptr;
  float finalAlpha_ = 1;
  int panelDepth_ = 0;
  int laidOutDepth_ = 0;  // depth() when the pass placed it in the draw order
  ClipRect clip_;
  LayoutEntry entry_;  // kept by the object's first widget
};

}  // namespace qv::ui
