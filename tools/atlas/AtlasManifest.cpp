/*
 * Turns manifest text into a checked list of sprites for the atlas build. Parsing stops at the
 * first entry it rejects and returns nothing, with the reason in the error text, so no partial
 * list gets out. Loading from a file adds the folder that the drawings' paths are resolved
 * against; a manifest parsed straight from text has that folder empty.
 */
#include "tools/atlas/AtlasManifest.h"

#include "platform/files/Files.h"

#include <nlohmann/json.hpp>
#include <set>

namespace qv::atlas {

std::optional<AtlasManifest> AtlasManifest::parse(const std::string& text, std::string& error) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  AtlasManifest m;
  m.atlas = doc.value("atlas", std::string());
  // The name is joined to the output folder, so a leading slash or ".." could place the files
  // outside it. Inner slashes are allowed.
  if (m.atlas.empty() || m.atlas.find("..") != std::string::npos || m.atlas.front() == '/') {
    error = "missing or bad \"atlas\" name";
    return std::nullopt;
  }
  const auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_array()) {
    error = "missing \"sprites\" list";
    return std::nullopt;
  }
  std::set<std::string> seen;
  for (const auto& entry : *sprites) {
    SpriteSource s;
    if (!entry.is_object()) {
      error = "a sprite entry is not an object";
      return std::nullopt;
    }
    s.name = entry.value("name", std::string());
    s.svg = entry.value("svg", std::string());
    // A missing size becomes 0 and is then refused by the range check.
    s.width = entry.value("w", 0);
    s.height = entry.value("h", 0);
    if (s.name.empty() || s.svg.empty() || s.width <= 0 || s.height <= 0 || s.width > 4096 ||
        s.height > 4096) {
      error = "sprite \"" + s.name + "\" needs a name, an svg and a size of 1..4096";
      return std::nullopt;
    }
    // Names are the keys of the written table, where a second entry would replace the first.
    if (!seen.insert(s.name).second) {
      error = "sprite \"" + s.name + "\" is listed twice";
      return std::nullopt;
    }
    if (const auto b = entry.find("border"); b != entry.end()) {
      if (!b->is_array() || b->size() != 4) {
        error = "sprite \"" + s.name + "\": border wants [left, top, right, bottom]";
        return std::nullopt;
      }
      for (size_t i = 0; i < 4; ++i) s.border[i] = (*b)[i].get<int>();
      // Opposite borders may meet but not overlap: 8 + 8 passes for a width of 16, 9 + 8 does not.
      if (s.border[0] + s.border[2] > s.width || s.border[1] + s.border[3] > s.height) {
        error = "sprite \"" + s.name + "\": borders larger than the sprite";
        return std::nullopt;
      }
    }
    if (const auto r = entry.find("replace"); r != entry.end() && r->is_object()) {
      for (const auto& [from, to] : r->items()) s.replace[from] = to.get<std::string>();
    }
    m.sprites.push_back(std::move(s));
  }
  return m;
}

std::optional<AtlasManifest> AtlasManifest::load(const std::filesystem::path& file, std::string& error) {
  std::string reason;
  std::optional<std::string> text = files::readFile(file, &reason);
  if (!text) {
    error = "cannot read " + file.string() + ": " + reason;
    return std::nullopt;
  }
  auto m = parse(*text, error);
  if (m) m->folder = file.parent_path();
  return m;
}

}  // namespace qv::atlas
