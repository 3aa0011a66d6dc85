#include "platform/ui/UiTreeDump.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/ObjectPath.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::ui {
namespace {

// Float noise (0.8999999761581421) helps no reader; a hundredth of a pixel and four places of
// alpha are finer than anything drawn.
double rounded(float v, double step) { return std::round(static_cast<double>(v) / step) * step; }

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
      item["rect"] = {{"x", rounded(topLeft.x, 0.01)},
                      {"y", rounded(topLeft.y, 0.01)},
                      {"width", rounded(r.width(), 0.01)},
                      {"height", rounded(r.height(), 0.01)}};
    }
    item["alpha"] = rounded(w->alpha(), 1e-4);
    // The layout pass skips what is not active, so its last final alpha would be stale.
    item["effectiveAlpha"] = active ? rounded(w->finalAlpha(), 1e-4) : 0.0;
  } else if (const Panel* p = o.getComponent<Panel>()) {
    item["alpha"] = rounded(p->alpha(), 1e-4);
    item["effectiveAlpha"] = active ? rounded(p->finalAlpha(), 1e-4) : 0.0;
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
