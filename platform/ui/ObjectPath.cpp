/*
 * Finds an active object by its whole name or by a slash path, and builds the full path of an
 * object. The search splits the path into views of the caller's text. It then walks the tree
 * recursively, carrying the index of the segment still to be matched, and backs up when a
 * candidate leads nowhere.
 */
#include "platform/ui/ObjectPath.h"

#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::ui {
namespace {

std::vector<std::string_view> segmentsOf(std::string_view path) {
  std::vector<std::string_view> out;
  while (true) {
    size_t slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// The first active object below `from` (depth first, child order) that matches the segments
// from `i` on; trying every candidate of a segment keeps the search exhaustive.
Object* matchBelow(const Object& from, const std::vector<std::string_view>& segments, size_t i) {
  for (Object* c : from.children()) {
    // An inactive object hides its whole subtree from the search.
    if (!c->activeSelf()) continue;
    if (c->name() == segments[i]) {
      if (i + 1 == segments.size()) return c;
      if (Object* hit = matchBelow(*c, segments, i + 1)) return hit;
    }
    // Levels may be skipped: c need not match, and the same segment is looked for further down.
    if (Object* hit = matchBelow(*c, segments, i)) return hit;
  }
  return nullptr;
}

}  // namespace

Object* ObjectPath::find(const Runtime& runtime, std::string_view nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  if (Object* whole = runtime.find(std::string(nameOrPath))) return whole;
  if (nameOrPath.find('/') == std::string_view::npos) return nullptr;
  const std::vector<std::string_view> segments = segmentsOf(nameOrPath);
  for (std::string_view s : segments) {
    if (s.empty()) return nullptr;  // "a//b", "/a" and "a/" name nothing
  }
  // Roots are tested here because matchBelow looks at children; the path has a slash, so
  // segments[1] exists.
  for (Object* root : runtime.roots()) {
    if (!root->activeSelf()) continue;
    if (root->name() == segments[0]) {
      if (Object* hit = matchBelow(*root, segments, 1)) return hit;
    }
    if (Object* hit = matchBelow(*root, segments, 0)) return hit;
  }
  return nullptr;
}

std::string ObjectPath::of(const Object& object) {
  std::vector<const Object*> chain;
  for (const Object* o = &object; o; o = o->parent()) chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name();
  }
  return path;
}

}  // namespace qv::ui
