// The MIDI map's file, "midi-map.json" in the data folder. A missing file gets the default
// map written; a file that cannot be read as a map is logged with the reason, moved aside
// (next to it as "midi-map.json.bad", then ".bad-2" and on, never overwritten) and replaced by
// the default, so nothing the user wrote is lost. Saving writes a temporary file and renames
// it over the old one, so a crash leaves one whole map or the other. Main thread.
#pragma once

#include <filesystem>

#include "app/midi/MidiMap.h"

namespace qv::app::midimap {

class MidiMapFile {
 public:
  static constexpr const char* kFileName = "midi-map.json";

  explicit MidiMapFile(std::filesystem::path file) : file_(std::move(file)) {}
  static std::filesystem::path in(const std::filesystem::path& dataFolder) { return dataFolder / kFileName; }

  MidiMap load();
  bool save(const MidiMap& map);

  const std::filesystem::path& file() const { return file_; }
  // Where the last unreadable file went ("" when none was moved).
  const std::filesystem::path& movedAside() const { return aside_; }

 private:
  void moveAside();

  std::filesystem::path file_;
  std::filesystem::path aside_;
};

}  // namespace qv::app::midimap
