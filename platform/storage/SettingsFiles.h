// The settings file on disk together with the -wal and -shm files SQLite keeps beside it: the
// file-system work around the database (moving a corrupt one aside, permissions of the side
// files, a read-only look that creates nothing). SettingsDatabase uses it; it never opens the
// database itself.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace qv {

class SettingsFiles {
 public:
  explicit SettingsFiles(std::filesystem::path file) : file_(std::move(file)) {}

  // "<file><suffix>", e.g. the "-wal" or "-shm" beside the file.
  std::filesystem::path beside(const char* suffix) const;

  // True when the -wal holds commits (a writer was killed before it checkpointed).
  bool walHoldsData() const;

  // An SQLite URI that opens the main file read-only without creating or locking a -shm.
  std::string immutableUri() const;

  // When the main file is writable, gives read-only -wal and -shm files its permissions (a run
  // on a read-only file leaves them so); logs what it changed or could not change.
  void matchSidePermissions() const;

  // Renames the file to "<file>.corrupt-<time>" (its -wal along with it) and removes the -shm.
  // Returns the new name, or "" when the file could not be renamed.
  std::filesystem::path moveAside() const;

 private:
  std::filesystem::path file_;
};

}  // namespace qv
