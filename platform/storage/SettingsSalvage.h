// Reads what can still be read from a damaged settings file, row by row: SQLite's own recovery
// is not in the library the system ships, so the rows come through ordinary queries. A scan in
// key order stops at the first unreadable page; a second scan from the other end reads the
// rows behind it. With one bad page (a disk's usual harm) only the rows on that page are lost.
// Nothing is written: the file is opened read-only and creates no side files unless a -wal
// with commits has to be read.
//
// Main thread only (used by SettingsDatabase while it opens).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/storage/SettingValue.h"

struct sqlite3_stmt;

namespace qv {

class SettingsSalvage {
 public:
  // The rows of `file` that can be read, into `rows`; returns how many.
  static std::size_t read(const std::filesystem::path& file, std::unordered_map<std::string, SettingValue>& rows);

  // One row of a "SELECT key, type, value" into `rows`; false for a row of an unknown type
  // (logged as skipped, naming `file`).
  static bool takeRow(sqlite3_stmt* select, const std::filesystem::path& file,
                      std::unordered_map<std::string, SettingValue>& rows);
};

}  // namespace qv
