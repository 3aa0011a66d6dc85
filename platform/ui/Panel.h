// A panel groups the widgets below it: its alpha multiplies into every widget of its subtree
// (and into nested panels), its depth orders whole groups when drawing and hit testing, and it
// can clip its subtree to a region (scroll views). Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/LayoutEntry.h"
#include "platform/ui/UiTypes.h"

namespace qv::ui {

class Panel : public Component {
 public:
  enum class Clipping { None, Clip };

  float alpha() const { return alpha_; }
  void setAlpha(float a) {
    a = a < 0 ? 0 : (a > 1 ? 1 : a);
    if (a == alpha_) return;
    alpha_ = a;
    markInterfaceChanged();
  }
  // Whether the panel shows: by its alpha (the default), or held in view or out of view
  // whatever its alpha. A layout that shows at once what another opens and closes in turn holds
  // the panels it arranges; the alpha keeps saying whether the panel is open, for whoever
  // reads it.
  enum class Presence { ByAlpha, Shown, Hidden };
  Presence presence() const { return presence_; }
  void setPresence(Presence p) {
    if (p == presence_) return;
    presence_ = p;
    markInterfaceChanged();
  }
  // The alpha the panel is drawn with: its alpha, or 1 or 0 when held.
  float shownAlpha() const {
    return presence_ == Presence::ByAlpha ? alpha_ : (presence_ == Presence::Shown ? 1.0f : 0.0f);
  }
  int depth() const { return depth_; }
  void setDepth(int d) {
    if (d == depth_) return;
    depth_ = d;
    markInterfaceChanged();
  }

  Clipping clipping() const { return clipping_; }
  void setClipping(Clipping c) {
    clipping_ = c;
    markInterfaceChanged();
  }
  // The clip region in the panel's local space (centre and size), moved by the clip offset.
  Vec2 clipCenter() const { return clipCenter_; }
  Vec2 clipSize() const { return clipSize_; }
  void setClipRegion(Vec2 center, Vec2 size) {
    clipCenter_ = center;
    clipSize_ = size;
    markInterfaceChanged();
  }
  // Scroll views move the panel's object and shift the offset back, so the region stays put.
  Vec2 clipOffset() const { return clipOffset_; }
  void setClipOffset(Vec2 o) {
    clipOffset_ = o;
    markInterfaceChanged();
  }
  // The region in the panel's local space, offset included.
  Rect localClipRect() const;
  // The same in world space (axis-aligned; rotation is not supported for clipping).
  Rect worldClipRect() const;

  // After a layout pass: this panel's alpha times every enclosing widget's and panel's.
  float finalAlpha() const { return finalAlpha_; }

 private:
  friend class UiRoot;
  float alpha_ = 1;
  Presence presence_ = Presence::ByAlpha;
  int depth_ = 0;
  Clipping clipping_ = Clipping::None;
  Vec2 clipCenter_;
  Vec2 clipSize_{100, 100};
  Vec2 clipOffset_;
  float finalAlpha_ = 1;
  LayoutEntry entry_;  // used when the object has no widget
};

}  // namespace qv::ui
