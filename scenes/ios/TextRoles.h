// One size per text role on the main screen, on "UI Root": labels built at the same size and
// style that sit at the same scale (the pad captions, the button captions, the key hints, the
// titles, the footer) are drawn at one size, the largest at which every one of them fits its
// box, wrapped between words where its box has room for more lines. A translation that does
// not fit at the role's size therefore does not come out smaller than its neighbours on its
// own. The sizes are worked out again when the window's size, the language, the fonts, the
// tree or a member's text change. Main thread.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Component.h"

namespace qv::ui {
class Label;
}

namespace qv::scenes {

class TextRoles : public qv::Component {
 public:
  void onFrame() override;

  // Works the role sizes out now (tests; the frame hook does it when something changed).
  void refresh();

 private:
  struct Member {
    qv::ui::Label* label;
    std::string text;
  };
  using Role = std::tuple<int, int, long>;  // set size, style, scale in thousandths
  void collect();
  // Only the roles in `only` when given.
  void refresh(const std::set<Role>* only);

  std::vector<Member> members_;
  uint64_t structure_ = 0;
  int screenW_ = -1, screenH_ = -1, measurer_ = -1;
  bool collected_ = false;
};

}  // namespace qv::scenes
