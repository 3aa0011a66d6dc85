// The interface kit's sprite catalog (platform/ui/SpriteCatalog.h) read from the generated
// atlas tables: sprite sizes by atlas and name, for "pixel perfect" sprites. Needs no SDL, so
// headless runs can install it on the interface root as well as windowed ones. Atlases are
// read on first use; one that cannot be read is logged once and then has no sprites.
// Main thread.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/render/AtlasIndex.h"
#include "platform/ui/SpriteCatalog.h"

namespace qv::render {

class AtlasCatalog final : public ui::SpriteCatalog {
 public:
  explicit AtlasCatalog(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

  std::optional<Vec2> spriteSize(const std::string& atlas, const std::string& sprite) const override;
  // The table of an atlas ("" = main), or null when it cannot be read.
  const AtlasIndex* index(const std::string& atlas) const;

 private:
  std::filesystem::path assetsDir_;
  mutable std::map<std::string, std::optional<AtlasIndex>> atlases_;
};

}  // namespace qv::render
