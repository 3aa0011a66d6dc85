// Puts each watched panel on the back-key stack while it shows: a panel that opens gets an
// entry that closes it, and the entry goes again (wherever it sits on the stack) as soon as
// the panel is closed by any other way. For panels whose own code knows nothing of the back
// key (the recordings panel, its dialog, the message box, the tour, the "Quit?" dialog): their
// state is read every frame, so every path that opens or closes them is covered.
//
// Panels opened in the same frame are pushed in the order they were watched: watch the lower
// ones first. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace qv::app {

class BackKeyPanels : public qv::Component {
 public:
  // `isOpen` tells whether the panel shows (false from the moment its closing starts);
  // `close` closes it.
  void watch(std::string name, std::function<bool()> isOpen, std::function<void()> close);

  // Brings the stack in line with the panels now (also run every frame).
  void sync();

  void onFrame() override { sync(); }
  void onDestroy() override;

 private:
  struct Watched {
    std::string name;
    std::function<bool()> isOpen;
    std::function<void()> close;
    int entry = 0;  // its back-key entry while it shows
  };
  void closeFromBack(size_t index);

  std::vector<Watched> panels_;
  // Expires with the component: its entries are never run once it is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv::app
