/*
 * Turns the JSON table of an atlas into sprite rectangles and borders that can be looked up by
 * name. load reads the file and passes its text to parse, which gives up at the first entry it
 * rejects, so a partly filled index is not returned.
 */
#include "platform/render/AtlasIndex.h"

#include "platform/files/Files.h"

#include <nlohmann/json.hpp>

namespace qv::render {

std::optional<AtlasIndex> AtlasIndex::parse(const std::string& text, std::string& error) {
  // The false argument turns parse exceptions off; malformed text yields a discarded value, tested
  // next.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  AtlasIndex index;
  index.image_ = doc.value("image", std::string());
  index.width_ = doc.value("width", 0);
  index.height_ = doc.value("height", 0);
  if (index.image_.empty() || index.width_ <= 0 || index.height_ <= 0) {
    error = "missing image, width or height";
    return std::nullopt;
  }
  const auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_object()) {
    error = "missing sprites table";
    return std::nullopt;
  }
  for (const auto& [name, entry] : sprites->items()) {
    if (!entry.is_object()) {
      error = "sprite \"" + name + "\" is not an object";
      return std::nullopt;
    }
    AtlasSprite s;
    // A missing coordinate becomes -1 because 0 is a valid position; a missing size becomes 0.
    // Both then fail the check below.
    s.x = entry.value("x", -1);
    s.y = entry.value("y", -1);
    s.w = entry.value("w", 0);
    s.h = entry.value("h", 0);
    // A sprite may touch the edge: in an atlas 256 wide, x 240 with w 16 passes and w 17 fails.
    if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > index.width_ || s.y + s.h > index.height_) {
      error = "sprite \"" + name + "\" lies outside the atlas";
      return std::nullopt;
    }
    if (const auto border = entry.find("border"); border != entry.end()) {
      if (!border->is_array() || border->size() != 4 || !(*border)[0].is_number_integer()) {
        error = "sprite \"" + name + "\" has a bad border (want [left, top, right, bottom])";
        return std::nullopt;
      }
      s.left = (*border)[0].get<int>();
      s.top = (*border)[1].get<int>();
      s.right = (*border)[2].get<int>();
      s.bottom = (*border)[3].get<int>();
      // Opposite borders may meet but not overlap: a sprite 16 wide takes left 8 and right 8, but
      // not 8 and 9.
      if (s.left < 0 || s.top < 0 || s.right < 0 || s.bottom < 0 || s.left + s.right > s.w ||
          s.top + s.bottom > s.h) {
        error = "sprite \"" + name + "\" has borders larger than the sprite";
        return std::nullopt;
      }
    }
    index.sprites_.emplace(name, s);
  }
  return index;
}

std::optional<AtlasIndex> AtlasIndex::load(const std::filesystem::path& file, std::string& error) {
  std::string reason;
  std::optional<std::string> text = files::readFile(file, &reason);
  if (!text) {
    error = "cannot read " + file.string() + ": " + reason;
    return std::nullopt;
  }
  auto index = parse(*text, error);
  // The table names its image relative to its own folder, so "atlas/main.json" with "main.png"
  // gives "atlas/main.png". parse alone leaves the name as written.
  if (index) index->image_ = file.parent_path() / index->image_;
  return index;
}

// The pointer leads into this index and must not outlive it; an unknown name gives null.
const AtlasSprite* AtlasIndex::find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> AtlasIndex::names() const {
  std::vector<std::string> out;
  out.reserve(sprites_.size());
  for (const auto& [name, sprite] : sprites_) out.push_back(name);
  return out;
}

}  // namespace qv::render
