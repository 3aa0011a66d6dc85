/*
 * Parses preset manifest text into Preset components, and separately works out which files one
 * preset of such a text refers to. The asset path checks the manifest's size, reads its text and
 * hands it to the general build, which fills in names, file paths and numbers but opens no clip.
 * The file listing parses the text again and touches no engine object, so it has to follow the
 * same skipping and group-matching rules as the build for its index to mean the same preset. No
 * state is kept between calls.
 */
#include "app/loops/PresetManifest.h"

#include <array>
#include <cstdint>
#include <optional>
#include <nlohmann/json.hpp>

#include "app/loops/PackLimits.h"
#include "app/loops/Preset.h"
#include "platform/engine/Object.h"
#include "platform/files/Files.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace qv::app {

namespace {

// A name's position here is the group index used for clip files, pads and entries matched by
// position, so "beat" is 0 and "vox" is 6. Reordering the names would send clips to other groups.
constexpr std::array<const char*, Preset::kGroups> kGroupNames = {"beat", "bass", "lead", "pad",
                                                                  "fx",   "perc", "vox"};

// A non-string element becomes an empty string instead of being dropped, so later elements keep
// their index: ["a", 5, "b"] gives "a", "", "b". A missing key or a non-array gives an empty list.
std::vector<std::string> strings(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  for (const auto& v : *it) out.push_back(v.is_string() ? v.get<std::string>() : std::string());
  return out;
}

// A whole number that fits 64 signed bits (JSON's large unsigned ones do not), else nothing.
std::optional<int64_t> whole(const nlohmann::json& v) {
  // The unsigned test must come first, because is_number_integer() is also true for unsigned
  // values and the signed read would wrap a large one to a negative number.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > uint64_t(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

// "keys": [{"clip": path, "root": MIDI note}, ...]. An entry without a file or a note in
// 0..127 is skipped, so every clip has its note.
void readKeys(const nlohmann::json& entry, const std::string& name, Preset& preset) {
  auto it = entry.find("keys");
  if (it == entry.end() || !it->is_array()) return;
  for (const auto& k : *it) {
    const bool good = k.is_object() && k.contains("clip") && k["clip"].is_string() && k.contains("root") &&
                      k["root"].is_number_integer() && k["root"].get<int64_t>() >= 0 && k["root"].get<int64_t>() <= 127;
    if (!good || k["clip"].get<std::string>().empty()) {
      qv::log::warning("preset " + name + ": a keys entry without a clip and a root note 0..127; skipped");
      continue;
    }
    // Both lists grow together, and only for accepted entries, so index i in one always belongs to
    // index i in the other.
    preset.keyFiles.push_back(k["clip"].get<std::string>());
    preset.keyRoots.push_back(k["root"].get<int>());
  }
}

}  // namespace

// The match is exact and case-sensitive: "lead" gives 2, "Lead" gives -1.
int PresetManifest::groupIndex(const std::string& name) {
  for (size_t i = 0; i < kGroupNames.size(); ++i) {
    if (name == kGroupNames[i]) return static_cast<int>(i);
  }
  return -1;
}

int PresetManifest::build(qv::Runtime& rt, qv::Object& container, const std::string& json,
                          std::shared_ptr<const qv::Resources> source) {
  // With exceptions turned off, bad syntax yields a discarded value, which the next check turns
  // into a logged return of 0.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("presets") || !doc["presets"].is_array()) {
    qv::log::error("the preset manifest is not valid JSON with a \"presets\" list");
    return 0;
  }
  int added = 0;
  int position = 0;
  for (const auto& entry : doc["presets"]) {
    // Counts every entry from 1, including skipped ones, while added counts only presets made. For
    // [5, {}] the warning names entry 1, the unnamed preset becomes "Preset 2" and the result is
    // 1.
    ++position;
    if (added == pack_limits::kMaxPresets) {
      qv::log::warning("the preset manifest has " + std::to_string(doc["presets"].size()) + " presets; only the first " +
                       std::to_string(pack_limits::kMaxPresets) + " are used");
      break;
    }
    if (!entry.is_object()) {
      qv::log::warning("preset entry " + std::to_string(position) +
                       " of the manifest is not an object; skipped");
      continue;
    }
    std::string name =
        entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "";
    if (name.empty()) name = "Preset " + std::to_string(position);
    qv::Object* obj = rt.createObject("Preset " + name, &container);
    auto* preset = obj->addComponent<Preset>();
    preset->presetName = name;
    preset->source = source;
    // Out of range is as good as missing: the tempo and the length then come from the clips.
    if (entry.contains("bpm") && entry["bpm"].is_number() && pack_limits::bpmInRange(entry["bpm"].get<double>()))
      preset->bpm = entry["bpm"].get<double>();
    if (entry.contains("key") && entry["key"].is_string()) preset->key = entry["key"].get<std::string>();
    if (entry.contains("bars")) {
      // A fractional type such as 8.0 is not taken as whole, so it leaves bars at its default just
      // like an out-of-range value.
      if (const std::optional<int64_t> bars = whole(entry["bars"]); bars && pack_limits::barsInRange(*bars))
        preset->bars = static_cast<int>(*bars);
    }
    preset->ind = entry.contains("ind") && entry["ind"].is_number_integer() ? entry["ind"].get<int>() : 0;
    if (entry.contains("groups") && entry["groups"].is_array()) {
      int slot = 0;
      for (const auto& g : entry["groups"]) {
        // Position is used only when the name is missing or not a string; an unknown name gives -1
        // and is skipped. The slot advances for named entries too: in [{"group": "lead"}, {}] the
        // first goes to 2 and the second to 1.
        int index = g.is_object() && g.contains("group") && g["group"].is_string()
                        ? groupIndex(g["group"].get<std::string>())
                        : slot;
        ++slot;
        if (index < 0 || index >= Preset::kGroups || !g.is_object()) {
          qv::log::warning("preset " + name + ": unknown group entry " + std::to_string(slot) + "; skipped");
          continue;
        }
        // Assignment replaces, so when two entries resolve to the same group the later one
        // supplies both clips and pads.
        preset->clipFiles[static_cast<size_t>(index)] = strings(g, "clips");
        preset->pads(index) = strings(g, "pads");
      }
    }
    preset->shotFiles = strings(entry, "shots");
    readKeys(entry, name, *preset);
    ++added;
  }
  return added;
}

std::vector<std::string> PresetManifest::filesOf(const std::string& json, int index) {
  std::vector<std::string> files;
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (index < 0 || doc.is_discarded() || !doc.is_object() || !doc.contains("presets") || !doc["presets"].is_array())
    return files;
  // build() skips entries that are not objects: count as it does.
  int position = 0;
  for (const auto& entry : doc["presets"]) {
    if (!entry.is_object()) continue;
    // The counter is zero-based and passes only objects: for [5, A, B], index 1 selects B.
    if (position++ != index) continue;
    // Collected per group first, so the result follows group order even if the manifest lists
    // "lead" before "beat", and a repeated group replaces the earlier list as in build().
    std::array<std::vector<std::string>, Preset::kGroups> groups;
    if (entry.contains("groups") && entry["groups"].is_array()) {
      int slot = 0;
      for (const auto& g : entry["groups"]) {
        const int k = g.is_object() && g.contains("group") && g["group"].is_string()
                          ? groupIndex(g["group"].get<std::string>())
                          : slot;
        ++slot;
        if (k >= 0 && k < Preset::kGroups && g.is_object()) groups[static_cast<size_t>(k)] = strings(g, "clips");
      }
    }
    for (const auto& list : groups) files.insert(files.end(), list.begin(), list.end());
    const std::vector<std::string> shots = strings(entry, "shots");
    files.insert(files.end(), shots.begin(), shots.end());
    // Removes the placeholders strings() leaves for non-string elements, so positions in the
    // result do not map back to clip slots.
    std::erase(files, std::string());
    break;
  }
  return files;
}

int PresetManifest::buildFromAssets(qv::Runtime& rt, qv::Object& container) {
  std::optional<std::string> text;
  if (auto* res = rt.service<qv::Resources>()) {
    const std::string file = res->textFile("presets");
    // The size is checked before the text is read, so an oversized manifest is never loaded or
    // parsed. An empty path counts as -1 and passes, leaving the outcome to the text lookup.
    if (const int64_t bytes = file.empty() ? -1 : qv::files::fileSize(file); bytes > pack_limits::kMaxManifestBytes) {
      qv::log::error("the preset manifest " + file + " is " + std::to_string(bytes) + " bytes, more than the " +
                     std::to_string(pack_limits::kMaxManifestBytes >> 20) + " MiB a manifest may take");
      return 0;
    }
    text = res->text("presets");
  }
  // Also reached when the runtime has no Resources service, since the text then stays unset.
  if (!text) {
    qv::log::error("no preset manifest (presets.json) in the assets folder");
    return 0;
  }
  return build(rt, container, *text);
}

}  // namespace qv::app
