// The recording slots of stored settings: the pairs "SavedSampleName_" + n and
// "SavedSamplePath_" + n (n = 0 to 99), taken when the name key exists, contiguous from 0 with
// the oldest recording in slot 0. The list reads them, deletes from them and trims them; the
// recorder adds to them. Also the one place that decides whether a recording's file may be
// removed from the disk.
//
// Main thread only (decodeAsync's work runs on a worker thread of its own).
#pragma once

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace qv {
class Settings;
}

namespace qv::app {

class RecordingSlots {
 public:
  static constexpr int kSlots = 100;

  static std::string nameKey(int n) { return "SavedSampleName_" + std::to_string(n); }
  static std::string pathKey(int n) { return "SavedSamplePath_" + std::to_string(n); }

  // The number of taken slots: the first n from 0 whose name key does not exist.
  static int count(const qv::Settings& settings);
  static bool taken(const qv::Settings& settings, int n);
  static std::string name(const qv::Settings& settings, int n);
  static std::string path(const qv::Settings& settings, int n);
  // What a list row shows for slot n: its file name without ".wav"; "" for an empty slot.
  static std::string title(const qv::Settings& settings, int n);
  // Decodes the recording at `path` on a worker thread (a long mix takes a while), streaming
  // first and reading it whole when that gives no frames. The future is ready when it is done.
  static std::future<qv::DecodeResult> decodeAsync(std::string path);

  // Removes slot n and moves every later recording one slot down, so the slots stay
  // contiguous. The path key of the freed last slot stays (slots are judged by their name).
  static void remove(qv::Settings& settings, int n);

  // Closes the holes and drops the duplicates (the same path twice) that an interrupted
  // shift leaves behind, keeping the order. Returns how many slots changed.
  static int compact(qv::Settings& settings);

  // Deletes the recording's file, but only a regular ".wav" file (not a link) that lies inside
  // one of `folders`. False with the reason in `error` otherwise; a file that is already gone
  // is not an error.
  [[nodiscard]] static bool removeFile(const std::filesystem::path& file, const std::vector<std::filesystem::path>& folders,
                         std::string& error);
};

}  // namespace qv::app
