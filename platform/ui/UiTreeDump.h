// The interface tree as JSON, for scripts and tests that need to find controls and read what
// the screen shows (the executable's --dump-ui). Every scene object, roots in order, depth
// first in child order, inactive ones included:
//
//   {"canvas": {"width": 1080, "height": 1920},
//    "objects": [{"path": "UI Root/MainPanel", "name": "MainPanel", "active": true,
//                 "activeSelf": true,
//                 "rect": {"x": 0, "y": 0, "width": 1080, "height": 1920},
//                 "alpha": 1, "effectiveAlpha": 1, "text": "...", "sprite": "..."}, ...]}
//
// "path" names the object for scripts (see ObjectPath). "rect" (virtual-screen pixels of the
// canvas, origin top left, y down), "alpha" (the widget's own) and "effectiveAlpha" (with
// every enclosing widget and panel multiplied in; 0 for an object that is not active) come
// with a widget (a panel without a widget gives its two alphas); "text" with a label,
// "sprite" with a sprite. The tree is laid out first.
// Main thread.
#pragma once

#include <filesystem>
#include <string>

namespace qv {
class Runtime;
}

namespace qv::ui {

class UiTreeDump {
 public:
  static std::string toJson(Runtime& runtime);
  // False, with the reason, when the file cannot be written.
  [[nodiscard]] static bool write(Runtime& runtime, const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace qv::ui
