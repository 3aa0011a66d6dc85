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
  explicit DragScrollView(ScrollView* view) { setScrollView(view); }

  // The view, or nullptr (also once it has been destroyed).
  ScrollView* scrollView() const { return watch_.expired() ? nullptr : view_; }
  void setScrollView(ScrollView* v) {
    view_ = v;
    watch_ = v ? v->watch() : Lifetime::Watch{};
  }

  // Without a view set, the nearest scroll view above the entry serves.
  void onStart() override {
    if (!scrollView()) setScrollView(object().getComponentInParent<ScrollView>());
  }
  void onPress(bool p) override {
    if (ScrollView* v = scrollView(); v && v->isActiveAndEnabled()) v->onPress(p);
  }
  void onDrag(Vec2 d) override {
    if (ScrollView* v = scrollView(); v && v->isActiveAndEnabled()) v->onDrag(d);
  }
  void onWheel(float notches) override {
    if (ScrollView* v = scrollView(); v && v->isActiveAndEnabled()) v->onWheel(notches);
  }

 private:
  ScrollView* view_ = nullptr;
  Lifetime::Watch watch_;
};

}  // namespace qv::ui
