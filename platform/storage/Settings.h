// Stored settings: int, float and string values by key that survive a restart (and a crash).
// One SQLite file in the data folder; every value is also kept in memory, so reads never touch
// the file and a file that cannot be used only costs persistence, never the values.
//
// Main thread only.
//
// - Types are kept: reading a key as another type than it was written gives the default.
// - Each set or delete is committed at once (WAL, synchronous=NORMAL: survives the app being
//   killed; see SettingsDatabase.cpp).
// - A corrupt or unreadable file is moved aside and an error is logged; the settings that
//   still read from it are saved into the fresh file (see SettingsSalvage), else they start
//   empty. A file that cannot be written (read-only, full disk, or locked by another
//   instance of the app) logs an error once; values stay in memory and failed changes are
//   written again with the next change, save() or the destructor. A locked file costs a write
//   a few milliseconds, never a stalled frame.
// - At exit (the destructor) changes that still are not in the file get two more tries with a
//   longer wait; what is lost after them is logged as an error with its count, and so are the
//   changes of a run on a file that could never be written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/storage/SettingValue.h"

namespace qv {

class SettingsDatabase;

class Settings {
 public:
  // The settings file inside a data folder.
  static std::filesystem::path fileIn(const std::filesystem::path& dataFolder);

  // Opens or creates `file` (and its folder). Never throws.
  explicit Settings(std::filesystem::path file);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0.f) const;
  std::string getString(const std::string& key, const std::string& def = "") const;

  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);

  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // Writes any changes that failed before and checkpoints the WAL into the main file.
  void save();

  // False when the file could not be used or the last write to it failed: values are then kept
  // in memory only (until a later write succeeds).
  bool persistent() const;

  const std::filesystem::path& file() const { return file_; }

  // Where a corrupt file was moved when these settings were opened ("" when none was).
  const std::filesystem::path& movedAside() const;

  std::size_t size() const { return values_.size(); }
  // Moves on with every set and delete: a reader that polls a value every frame reads it
  // again only when this changed.
  std::uint64_t revision() const { return revision_; }

 private:
  void set(const std::string& key, SettingValue value);
  void persist(const std::string& key);
  void writeFailed();
  bool catchUp();
  std::size_t waiting() const;
  static std::string changes(std::size_t n);

  std::filesystem::path file_;
  std::unique_ptr<SettingsDatabase> db_;
  std::unordered_map<std::string, SettingValue> values_;
  // Keys whose row in the file is stale because a write failed; written again on the next
  // change or save(). `clearPending_` means a deleteAll() has not reached the file yet.
  std::unordered_set<std::string> pending_;
  bool clearPending_ = false;
  bool failing_ = false;
  // Keys changed while the file could not be written at all (read-only, or no file), and
  // whether a deleteAll() was among the changes.
  std::unordered_set<std::string> unstored_;
  bool unstoredClear_ = false;
  std::uint64_t revision_ = 0;
};

}  // namespace qv
