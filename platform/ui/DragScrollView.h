// Put on a scroll view's entry: dragging the entry scrolls the view, and releasing it lets the
// view spring back inside its region. Clicks still go to the entry. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/ScrollView.h"

namespace qv::ui {

class DragScrollView : public Component {
 public:
  DragScrollView() = default;
  explicit DragScrollView(ScrollView* view) : view_(view) {}

  ScrollView* scrollView() const { return view_; }
  void setScrollView(ScrollView* v) { view_ = v; }

  void onStart() override {
    if (!view_) view_ = object().getComponentInParent<ScrollView>();
  }
  void onPress(bool p) override {
    if (view_ && view_->isActiveAndEnabled()) view_->onPress(p);
  }
  void onDrag(Vec2 d) override {
    if (view_ && view_->isActiveAndEnabled()) view_->onDrag(d);
  }

 private:
  ScrollView* view_ = nullptr;
};

}  // namespace qv::ui
