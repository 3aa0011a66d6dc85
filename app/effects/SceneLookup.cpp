/*
 * Looks scene objects up afresh on each call, keeping only the texts already warned about.
 */
#include "app/effects/SceneLookup.h"

#include "app/effects/Mixer.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

namespace qv::app {

void SceneLookup::warn(const std::string& what) {
  // insert() reports false for a text already in the set; the set belongs to this instance, so
  // another SceneLookup still logs the same text.
  if (!warned_.insert(what).second) return;
  qv::log::warning(std::string(who_) + ": " + what);
}

qv::Object* SceneLookup::find(qv::Runtime& rt, const std::string& name) {
  qv::Object* o = rt.find(name);
  if (!o) warn("the scene has no object \"" + name + "\"");
  return o;
}

Mixer* SceneLookup::mixer(qv::Runtime& rt) {
  qv::Object* camera = find(rt, "Main Camera");
  if (!camera) return nullptr;
  auto* m = camera->getComponent<Mixer>();
  if (!m) warn("\"Main Camera\" has no Mixer");
  return m;
}

}  // namespace qv::app
