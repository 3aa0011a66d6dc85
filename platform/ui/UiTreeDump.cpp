#include "platform/ui/UiTreeDump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/ObjectPath.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::ui {
namespace {

void addObject(const Object& o, const UiRoot* root, nlohmann::json& out) {
  nlohmann::json item;
  item["path"] = ObjectPath::of(o);
  item["name"] = o.name();
  const bool active = o.activeInHierarchy();
  item["active"] = active;
  item["activeSelf"] = o.activeSelf();
  if (const Widget* w = o.getComponent<Widget>()) {
    if (root) {
      const Rect r = w->worldRect();
      const Vec2 topLeft = root->worldToVirtual({r.left, r.top});
      item["rect"] = {{"x", topLeft.x}, {"y", topLeft.y}, {"width", r.width()}, {"height", r.height()}};
    }
    item["alpha"] = w->alpha();
    // The layout pass skips what is not active, so its last final alpha would be stale.
    item["effectiveAlpha"] = active ? w->finalAlpha() : 0.0f;
  }
  if (const Label* l = o.getComponent<Label>()) item["text"] = l->text();
  if (const Sprite* s = o.getComponent<Sprite>()) item["sprite"] = s->spriteName();
  out.push_back(std::move(item));
  for (const Object* c : o.children()) addObject(*c, root, out);
}

}  // namespace

std::string UiTreeDump::toJson(Runtime& runtime) {
  UiRoot* root = UiRoot::find(runtime);
  if (root) root->layout();
  nlohmann::json doc;
  doc["canvas"] = {{"width", root ? root->virtualWidth() : UiRoot::kVirtualWidth},
                   {"height", root ? root->virtualHeight() : UiRoot::kVirtualHeight}};
  nlohmann::json objects = nlohmann::json::array();
  for (const Object* o : runtime.roots()) addObject(*o, root, objects);
  doc["objects"] = std::move(objects);
  // Names come from scenes and packs; a byte that is not UTF-8 is replaced rather than thrown on.
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool UiTreeDump::write(Runtime& runtime, const std::filesystem::path& file, std::string* error) {
  const std::string text = toJson(runtime);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  if (!out || !out.flush()) {
    if (error) *error = "cannot write the interface tree to " + file.string();
    return false;
  }
  return true;
}

}  // namespace qv::ui
