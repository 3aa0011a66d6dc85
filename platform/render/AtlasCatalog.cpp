/*
 * Answers sprite size lookups from atlas tables that index loads on first request and keeps in a
 * map by atlas name.
 */
#include "platform/render/AtlasCatalog.h"

#include "platform/log/Log.h"

namespace qv::render {

const AtlasIndex* AtlasCatalog::index(const std::string& atlas) const {
  const std::string key = atlas.empty() ? std::string("main") : atlas;
  auto it = atlases_.find(key);
  // A failed load is stored as an empty optional, so later calls find the key and neither read the
  // file nor log again.
  if (it == atlases_.end()) {
    std::string error;
    auto loaded = AtlasIndex::load(assetsDir_ / "atlas" / (key + ".json"), error);
    if (!loaded) log::error("Atlas \"" + key + "\": " + error);
    it = atlases_.emplace(key, std::move(loaded)).first;
  }
  // Map entries do not move when others are added, so the pointer stays good while the catalog
  // lives.
  return it->second ? &*it->second : nullptr;
}

std::optional<Vec2> AtlasCatalog::spriteSize(const std::string& atlas, const std::string& sprite) const {
  const AtlasIndex* table = index(atlas);
  if (!table) return std::nullopt;
  const AtlasSprite* s = table->find(sprite);
  if (!s) return std::nullopt;
  return Vec2{static_cast<float>(s->w), static_cast<float>(s->h)};
}

}  // namespace qv::render
