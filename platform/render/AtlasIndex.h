// The table of a sprite atlas: which rectangle of the atlas image holds which sprite, and the
// borders that stay unscaled when the sprite is drawn sliced. Read from the JSON file the atlas
// tool writes beside the image:
//   {"image": "main.png", "width": W, "height": H,
//    "sprites": {"white": {"x": 0, "y": 0, "w": 8, "h": 8, "border": [l, t, r, b]}, ...}}
// Pure data, no SDL; main thread (or any thread that owns the object).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv::render {

struct AtlasSprite {
  int x = 0, y = 0, w = 0, h = 0;                // atlas pixels
  int left = 0, top = 0, right = 0, bottom = 0;  // slice borders, atlas pixels
  bool sliced() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

class AtlasIndex {
 public:
  // Parses the JSON text; on failure returns nothing and sets `error`.
  [[nodiscard]] static std::optional<AtlasIndex> parse(const std::string& json, std::string& error);
  // Reads and parses a file; the image path is taken relative to the file's folder.
  [[nodiscard]] static std::optional<AtlasIndex> load(const std::filesystem::path& file, std::string& error);

  const AtlasSprite* find(const std::string& name) const;
  std::vector<std::string> names() const;
  size_t size() const { return sprites_.size(); }

  const std::filesystem::path& imagePath() const { return image_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::filesystem::path image_;
  int width_ = 0, height_ = 0;
  std::map<std::string, AtlasSprite> sprites_;
};

}  // namespace qv::render
