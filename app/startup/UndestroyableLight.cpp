#include "app/startup/UndestroyableLight.h"

#include "platform/engine/Object.h"

std::map<std::string, UndestroyableLight*>& UndestroyableLight::Undestoyable() {
  static std::map<std::string, UndestroyableLight*> table;
  return table;
}

void UndestroyableLight::onCreate() {
  auto& table = Undestoyable();
  const std::string& name = object().name();
  if (table.count(name)) {
    object().destroy();
    return;
  }
  table[name] = this;
  object().dontDestroyOnLoad();
}

void UndestroyableLight::onDestroy() {
  // The entry goes with its object, so a new run (or runtime) can keep that name again.
  auto& table = Undestoyable();
  auto it = table.find(object().name());
  if (it != table.end() && it->second == this) table.erase(it);
}
