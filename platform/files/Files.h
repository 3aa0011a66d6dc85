// File-system queries and changes the app needs: folders (exists, create with parents, list),
// files (exists, size, delete, read whole). Paths are plain strings as the app builds them.
//
// Any thread may call these; none of them throws. Queries (exists, size, listings, reads) never
// log: they report failure through their result and the caller decides what to say. Changes
// (create, delete) log an error when they fail, because a silent failed change hides a bug.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::files {

// Why an operation failed, so callers can react to the cases that matter (for example a file
// browser climbs to the parent folder when a listing is refused).
enum class FileError {
  None,
  NotFound,
  PermissionDenied,
  NotAFolder,
  AlreadyExists,
  NoSpace,
  ReadOnly,
  Other,
};

const char* errorName(FileError error);

// Maps an errno value to a FileError.
FileError errorFromErrno(int err);

// The entries of one folder: full paths (folder joined with the entry name), in the order the
// system's directory listing returns them. No sorting is applied.
struct Listing {
  std::vector<std::string> paths;
  FileError error = FileError::None;
  std::string message;  // empty on success; otherwise "cannot list <folder>: <reason>"
  bool ok() const { return error == FileError::None; }
};

// Joins a folder and a name with exactly one '/' between them ("a" + "b" and "a/" + "b" both
// give "a/b"; an empty folder gives the name).
std::string joinPath(const std::string& folder, const std::string& name);

bool folderExists(const std::filesystem::path& path);

// Creates the folder and any missing parents. True when the folder exists afterwards (also when
// it existed before). On failure logs an error and, when `message` is given, stores the reason.
bool createFolder(const std::filesystem::path& path, std::string* message = nullptr);

// Subfolders of `path` (symbolic links to folders count as folders), "." and ".." left out.
Listing listFolders(const std::filesystem::path& path);

// Regular files of `path` (symbolic links to files count as files).
Listing listFiles(const std::filesystem::path& path);

// True for a regular file (or a link to one); false for folders and missing paths.
bool fileExists(const std::filesystem::path& path);

// Size in bytes of a regular file; -1 when there is no such file.
std::int64_t fileSize(const std::filesystem::path& path);

// Deletes a regular file. True when it was deleted; false (and an error in the log) when it
// could not be, including when it does not exist or is a folder.
bool deleteFile(const std::filesystem::path& path, std::string* message = nullptr);

// Renames a file or folder; true on success, false with an error logged.
bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string* message = nullptr);

// What kind of file system entry `mode` (a stat() st_mode) is, as the messages name it: "a
// folder", "a named pipe", "a device", "a socket" or "not a regular file".
const char* kindOf(unsigned mode);

// Opens a regular file (or a link to one) for reading and returns its descriptor (close-on-
// exec, in blocking mode), or -1 with the reason in `message` ("cannot read <path>: ...").
// Anything else (a named pipe, a device, a socket, a folder) is refused before it is opened,
// and the open itself does not wait: a path swapped for a pipe between the look and the open
// is refused too, instead of blocking the caller until a writer comes.
int openRegularFile(const std::filesystem::path& path, std::string* message = nullptr);

// The whole content of a regular file, or nullopt (with the reason in `message`) when it
// cannot be read. Anything but a regular file is refused without waiting (see openRegularFile).
[[nodiscard]] std::optional<std::string> readFile(const std::filesystem::path& path, std::string* message = nullptr);

// Writes `content` to `path` through a temporary file in the same folder and a rename, so a
// reader (or a crash) sees either the old or the new content, never a half-written file.
bool writeFileAtomic(const std::filesystem::path& path, const std::string& content,
                     std::string* message = nullptr);

}  // namespace qv::files
