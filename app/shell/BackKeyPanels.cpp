#include "app/shell/BackKeyPanels.h"

#include "app/shell/BackButton.h"
#include "platform/log/Log.h"

namespace qv::app {

void BackKeyPanels::watch(std::string name, std::function<bool()> isOpen, std::function<void()> close) {
  panels_.push_back({std::move(name), std::move(isOpen), std::move(close), 0});
}

void BackKeyPanels::sync() {
  for (size_t i = 0; i < panels_.size(); ++i) {
    Watched& p = panels_[i];
    const bool open = p.isOpen && p.isOpen();
    // An entry the stack no longer holds (a new main scene reset it, or it was dropped).
    if (p.entry != 0 && !BackButton::HasAction(p.entry)) p.entry = 0;
    if (open && p.entry == 0) {
      std::weak_ptr<int> owner = alive_;
      p.entry = BackButton::AddAction([this, i] { closeFromBack(i); }, [owner] { return !owner.expired(); });
    } else if (!open && p.entry != 0) {
      BackButton::RemoveAction(p.entry);
      p.entry = 0;
    }
  }
}

void BackKeyPanels::closeFromBack(size_t index) {
  if (index >= panels_.size()) return;
  Watched& p = panels_[index];
  qv::log::info("Back key closes " + p.name);
  if (p.close) p.close();
  // Closed at once when it can be; a panel still on its way out goes at the next sync.
  if (p.entry != 0 && !(p.isOpen && p.isOpen())) {
    BackButton::RemoveAction(p.entry);
    p.entry = 0;
  }
}

void BackKeyPanels::onDestroy() {
  for (Watched& p : panels_) {
    if (p.entry != 0 && BackButton::HasAction(p.entry)) BackButton::RemoveAction(p.entry);
    p.entry = 0;
  }
}

}  // namespace qv::app
