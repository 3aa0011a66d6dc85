#include "app/midi/MidiMapFile.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace qv::app::midimap {

MidiMap MidiMapFile::load() {
  std::error_code ec;
  // A temporary file left by a run that was cut off (or by an older build on a full disk) is
  // never the map: it goes.
  std::filesystem::path stale = file_;
  stale += ".tmp";
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(stale, ec)) && std::filesystem::remove(stale, ec))
    qv::log::info("removed the unfinished " + stale.string());
  if (!std::filesystem::exists(file_, ec)) {
    MidiMap map = MidiMap::defaults();
    save(map);
    return map;
  }
  std::string why;
  const std::optional<std::string> text = qv::files::readFile(file_, &why);
  if (!text) {
    why = "it cannot be read: " + why;
  } else {
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
      why = "it is not valid JSON";
    } else if (auto map = MidiMap::fromJson(j, why)) {
      return *map;
    }
  }
  moveAside();
  qv::log::warning("MIDI map " + file_.string() + " is unusable (" + why + "); " +
                   (aside_.empty() ? std::string("it stays where it is") : "kept as " + aside_.string()) +
                   "; using the default map");
  MidiMap map = MidiMap::defaults();
  // The default goes to the file only when the bad one is safely aside.
  if (!aside_.empty()) save(map);
  return map;
}

void MidiMapFile::moveAside() {
  aside_.clear();
  std::error_code ec;
  // If 999 names are taken or the rename fails, aside_ stays empty, which tells load() to leave
  // the file alone.
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path to = file_;
    to += n == 1 ? ".bad" : ".bad-" + std::to_string(n);
    if (std::filesystem::exists(to, ec)) continue;
    std::filesystem::rename(file_, to, ec);
    if (!ec) aside_ = to;
    return;
  }
}

bool MidiMapFile::save(const MidiMap& map) {
  // Through a temporary file and a rename, and the temporary file goes when a write fails (a
  // full disk used to leave an empty one behind).
  std::string why;
  if (!qv::files::writeFileAtomic(file_, map.toJson().dump(2) + "\n", &why)) {
    qv::log::warning("cannot store the MIDI map (" + why + "); the map is kept for this run only");
    return false;
  }
  return true;
}

}  // namespace qv::app::midimap
