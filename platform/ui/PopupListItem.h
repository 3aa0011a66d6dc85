// One entry of an open popup list: a click selects it in its list. Made by PopupList::open.
// Main thread.
#pragma once

#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/ui/PopupList.h"

namespace qv::ui {

class PopupListItem : public Component {
 public:
  PopupListItem(PopupList* list, size_t index) : list_(list), index_(index) {}
  size_t index() const { return index_; }
  void onClick() override {
    if (list_) list_->select(index_);
  }

 private:
  PopupList* list_;
  size_t index_;
};

}  // namespace qv::ui
