// What the kit may ask of the sprite atlases: the pixel size of a sprite, so that a sprite can
// take its atlas size ("pixel perfect"). The renderer installs the real catalog on the interface
// root; headless runs have none, and then sprites keep the size they were given. Main thread.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Math.h"

namespace qv::ui {

class SpriteCatalog {
 public:
  virtual ~SpriteCatalog() = default;
  // Size in pixels of `sprite` in `atlas` ("" = the main atlas), or nothing if it is not there.
  virtual std::optional<Vec2> spriteSize(const std::string& atlas, const std::string& sprite) const = 0;
};

}  // namespace qv::ui
