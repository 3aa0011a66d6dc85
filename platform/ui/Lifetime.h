// A token that lets other parts of the kit notice when a component is gone: the component
// holds the token, others keep a weak watch on it and check it before each use. Used where
// the kit links components across objects (scroll views and their bars, relays to sliders),
// since either side may be destroyed first. Main thread.
#pragma once

#include <memory>

namespace qv::ui {

class Lifetime {
 public:
  using Watch = std::weak_ptr<const char>;
  Watch watch() const { return token_; }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace qv::ui
