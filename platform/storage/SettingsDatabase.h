// The SQLite file behind Settings: one typed key-value table in WAL mode. It opens (or creates)
// the file, moves a corrupt or unreadable one aside, loads every row and writes single rows in
// autocommit. Settings keeps the values in memory; this class only talks to the file.
//
// Main thread only (one connection, no locking of our own).
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/storage/SettingValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

class SettingsDatabase {
 public:
  // What open() ended up with.
  enum class State {
    Writable,  // the file is open for reading and writing
    ReadOnly,  // the file could be read but not written (read-only disk or file)
    Closed,    // no file could be used at all
  };

  SettingsDatabase() = default;
  ~SettingsDatabase();
  SettingsDatabase(const SettingsDatabase&) = delete;
  SettingsDatabase& operator=(const SettingsDatabase&) = delete;

  // Opens `file`, creating it and its folder when missing, and fills `values` with its rows.
  // Never throws; problems are logged. A file that exists but is not a usable settings database
  // is renamed to "<file>.corrupt-<time>" and a fresh one is created in its place, holding the
  // rows that could still be read from it (SettingsSalvage).
  State open(const std::filesystem::path& file, std::unordered_map<std::string, SettingValue>& values);

  State state() const { return state_; }

  // Single-row changes, each its own transaction. False when the write failed; the reason is in
  // lastError().
  [[nodiscard]] bool put(const std::string& key, const SettingValue& value);
  [[nodiscard]] bool remove(const std::string& key);
  [[nodiscard]] bool clear();

  // Several changes in one transaction (used to catch up after failed writes): when `clearFirst`
  // every row goes first; then each key of `keys` is written from `values`, or deleted when
  // `values` does not hold it.
  [[nodiscard]] bool catchUp(bool clearFirst, const std::vector<std::string>& keys,
               const std::unordered_map<std::string, SettingValue>& values);

  // Copies the WAL into the main file (PRAGMA wal_checkpoint). Cheap when nothing is pending.
  [[nodiscard]] bool checkpoint();

  // How long writes wait for another connection's lock: a few milliseconds during the run (a
  // write that finds the file locked fails and is kept for later), longer for the last writes
  // at exit.
  void setPatience(bool atExit);

  const std::string& lastError() const { return lastError_; }

  // Where a corrupt file was moved to ("" when none was).
  const std::filesystem::path& movedAside() const { return movedAside_; }

 private:
  enum class Attempt { Ok, Corrupt, ReadOnly, Failed };

  Attempt tryOpen(std::unordered_map<std::string, SettingValue>& values, bool readOnly);
  [[nodiscard]] bool loadRows(std::unordered_map<std::string, SettingValue>& values);
  [[nodiscard]] bool prepareWrites();
  bool exec(const char* sql);
  [[nodiscard]] bool step(sqlite3_stmt* stmt);
  bool bindValue(const std::string& key, const SettingValue& value);
  Attempt classify(int code) const;
  void close();
  void remember(const std::string& what);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  State state_ = State::Closed;
  std::string lastError_;
  std::filesystem::path movedAside_;
};

}  // namespace qv
