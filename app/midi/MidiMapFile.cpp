/*
 * Reads and writes the map so that load() returns a usable one on every path: the parsed file, or
 * the defaults when it is missing or refused. A failed save is logged and does not stop the map
 * from being used for the run.
 */
#include "app/midi/MidiMapFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/log/Log.h"

namespace midimap {

MidiMap MidiMapFile::load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    MidiMap map = MidiMap::defaults();
    save(map);
    return map;
  }
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  // A file that could not be opened fails here; an empty one passes and is then refused by the
  // parser.
  if (!in) {
    why = "it cannot be read";
  } else {
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
      why = "it is not valid JSON";
    } else if (auto map = MidiMap::fromJson(j, why)) {
      return *map;
    }
  }
  // Closed before the move, because Windows normally refuses to rename an open file.
  in.close();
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
  // The temporary file sits in the same folder, so the rename does not have to cross file systems.
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << map.toJson().dump(2) << '\n';
    // Flushing brings buffered write errors out before the check, while the old map is still in
    // place.
    out.flush();
    if (!out) {
      qv::log::warning("cannot write the MIDI map " + tmp.string() + "; the map is kept for this run only");
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file_, ec);
  if (ec) {
    qv::log::warning("cannot store the MIDI map as " + file_.string() + ": " + ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace midimap
