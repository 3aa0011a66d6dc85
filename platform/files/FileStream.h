// A file opened for writing that must be new: creation fails when a file of that name exists.
// It is written, positioned (seek) and closed; the WAV writer reserves a header, appends blocks
// and comes back to offset 0 to fill the header in.
//
// One thread at a time: it may be created on the main thread and written by a writer thread.
// write() and seek() do not allocate on success; a failure stores a message (which allocates),
// logs it once and leaves the stream open so the caller can still close it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/Files.h"

namespace qv {

class FileStream {
 public:
  FileStream() = default;
  ~FileStream();
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Creates `path` for writing. Fails (false, error logged) when the file exists, its folder is
  // missing or the stream is already open.
  [[nodiscard]] bool createNew(const std::filesystem::path& path);
  // Creates `path`, or empties it when it is an existing regular file (an output the user named
  // again). Anything else of that name (a folder, a device, a pipe) is refused unopened.
  [[nodiscard]] bool createOrReplace(const std::filesystem::path& path);

  // Writes all `size` bytes at the current position, which then moves past them.
  [[nodiscard]] bool write(const void* data, std::size_t size);

  // Moves the position to `offset` bytes from the start (past the end is allowed: the gap
  // reads as zeros once something is written there).
  [[nodiscard]] bool seek(std::int64_t offset);

  // Current position and current file length in bytes; -1 when closed.
  std::int64_t position() const;
  std::int64_t length() const;

  // Pushes written data to the disk (fsync). Slow; for the end of a recording, not per block.
  [[nodiscard]] bool sync();

  // Closes the file. True when it was open and closed cleanly.
  [[nodiscard]] bool close();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // The last failure ("" when none) and its kind.
  const std::string& error() const { return error_; }
  files::FileError errorKind() const { return errorKind_; }

 private:
  bool fail(const char* what, int err);
  bool open(const std::filesystem::path& path, int flags);
  bool notOpen(const char* what);

  int fd_ = -1;
  std::string path_;
  std::string error_;
  files::FileError errorKind_ = files::FileError::None;
};

}  // namespace qv
