// Names scene objects for input scripts, the test world and the interface tree dump.
//
// A name is looked up as a whole first (an object may have a '/' in its name). Otherwise
// "a/b/c" is a path: its first segment is the first active object named "a" anywhere in the
// scene, in hierarchy order (roots in order, depth first, child order); each later segment is
// an active object of that name at any depth below the one before, again the first in
// hierarchy order. When the first match of a segment has no match for the rest, the next one
// is tried, so "bpm/plus" finds the "plus" of whichever "bpm" has one. The full path that of()
// gives (every name from the root down) is also such a path. Main thread.
#pragma once

#include <string>
#include <string_view>

namespace qv {
class Object;
class Runtime;
}  // namespace qv

namespace qv::ui {

class ObjectPath {
 public:
  // The active object a name or path stands for, or nullptr.
  static Object* find(const Runtime& runtime, std::string_view nameOrPath);
  // The names from the object's root down to it, joined by '/'.
  static std::string of(const Object& object);
};

}  // namespace qv::ui
