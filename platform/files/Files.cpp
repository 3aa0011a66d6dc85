#include "platform/files/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/log/Log.h"

namespace qv::files {
namespace {

std::string reason(int err) { return std::strerror(err); }

// Callers may pass null when they do not want the text.
void setMessage(std::string* out, const std::string& text) {
  if (out) *out = text;
}

// stat() follows symbolic links, which is what a listing wants: a link to a folder is walked
// into like a folder. Broken links fail here and are left out of both listings.
bool statPath(const std::filesystem::path& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

enum class Want { Folders, Files };

Listing list(const std::filesystem::path& folder, Want want) {
  Listing result;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    // Saved at once, because building the message below may itself change errno.
    int err = errno;
    result.error = errorFromErrno(err);
    result.message = "cannot list " + folder.string() + ": " + reason(err);
    return result;
  }
  const std::string base = folder.string();
  // readdir() gives the order the file system keeps; callers that show a listing rely on
  // exactly that order, so nothing here sorts.
  errno = 0;
  // readdir() returns null both at the end and on an error, and only errno tells them apart, so it
  // has to be zero before each call.
  while (dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    std::string full = joinPath(base, name);
    bool isFolder = false;
    bool isFile = false;
    if (entry->d_type == DT_DIR) {
      isFolder = true;
    } else if (entry->d_type == DT_REG) {
      isFile = true;
    } else {
      // Links and file systems that do not fill d_type need a stat() to tell.
      struct stat st {};
      if (statPath(full, st)) {
        isFolder = S_ISDIR(st.st_mode);
        isFile = S_ISREG(st.st_mode);
      }
    }
    if ((want == Want::Folders && isFolder) || (want == Want::Files && isFile)) {
      result.paths.push_back(std::move(full));
    }
    // The stat() of a broken link may have set errno in this round; left there, it would make a
    // normal end of the folder look like a failure.
    errno = 0;
  }
  // After a read error the paths gathered so far stay in the result, so a caller has to check the
  // error and not just whether the list is empty.
  if (errno != 0) {
    int err = errno;
    result.error = errorFromErrno(err);
    result.message = "cannot list " + base + ": " + reason(err);
  }
  ::closedir(dir);
  return result;
}

}  // namespace

const char* errorName(FileError error) {
  switch (error) {
    case FileError::None:
      return "none";
    case FileError::NotFound:
      return "not found";
    case FileError::PermissionDenied:
      return "permission denied";
    case FileError::NotAFolder:
      return "not a folder";
    case FileError::AlreadyExists:
      return "already exists";
    case FileError::NoSpace:
      return "no space left";
    case FileError::ReadOnly:
      return "read-only file system";
    case FileError::Other:
      return "error";
  }
  // Reached only by a value outside the enumerators, for example one made by a cast.
  return "error";
}

FileError errorFromErrno(int err) {
  switch (err) {
    case 0:
      return FileError::None;
    case ENOENT:
      return FileError::NotFound;
    case EACCES:
    case EPERM:
      return FileError::PermissionDenied;
    case ENOTDIR:
      return FileError::NotAFolder;
    case EEXIST:
      return FileError::AlreadyExists;
    // A full disk, an exceeded quota and a file over the size limit are reported as one kind.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileError::NoSpace;
    case EROFS:
      return FileError::ReadOnly;
    default:
      return FileError::Other;
  }
}

// Adds a slash only where one is needed: "a" and "b" give "a/b", "a/" and "b" give "a/b", and an
// empty folder gives "b" alone.
std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool folderExists(const std::filesystem::path& path) {
  struct stat st {};
  return !path.empty() && statPath(path, st) && S_ISDIR(st.st_mode);
}

bool createFolder(const std::filesystem::path& path, std::string* message) {
  if (path.empty()) {
    setMessage(message, "cannot create a folder with an empty path");
    log::error("files: cannot create a folder with an empty path");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // The outcome is judged by whether the folder is there now, not by the error code. A folder that
  // already existed therefore counts as success, and a file in its place as a failure even when no
  // error code was set.
  if (folderExists(path)) return true;
  std::string text = "cannot create folder " + path.string() + ": " +
                     (ec ? ec.message() : std::string("a file of that name is in the way"));
  setMessage(message, text);
  log::error("files: " + text);
  return false;
}

Listing listFolders(const std::filesystem::path& path) { return list(path, Want::Folders); }

Listing listFiles(const std::filesystem::path& path) { return list(path, Want::Files); }

bool fileExists(const std::filesystem::path& path) {
  struct stat st {};
  return !path.empty() && statPath(path, st) && S_ISREG(st.st_mode);
}

std::int64_t fileSize(const std::filesystem::path& path) {
  struct stat st {};
  // -1 covers an empty path, a missing file and anything that is not a regular file, so 0 means a
  // file that exists and is empty.
  if (path.empty() || !statPath(path, st) || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool deleteFile(const std::filesystem::path& path, std::string* message) {
  std::string text;
  // The check follows links but unlink() does not: for a link to a file, the link is removed and
  // its target stays. A broken link is reported as no such file.
  if (!fileExists(path)) {
    text = "cannot delete " + path.string() + (folderExists(path) ? ": it is a folder" : ": no such file");
  } else if (::unlink(path.c_str()) != 0) {
    text = "cannot delete " + path.string() + ": " + reason(errno);
  } else {
    return true;
  }
  setMessage(message, text);
  log::error("files: " + text);
  return false;
}

bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to, std::string* message) {
  // On POSIX systems this replaces an existing file at the target without asking, and it fails
  // when the two paths are on different file systems.
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  std::string text = "cannot rename " + from.string() + " to " + to.string() + ": " + reason(errno);
  setMessage(message, text);
  log::error("files: " + text);
  return false;
}

const char* kindOf(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

int openRegularFile(const std::filesystem::path& path, std::string* message) {
  auto refuse = [&](const std::string& why) {
    setMessage(message, "cannot read " + path.string() + ": " + why);
    return -1;
  };
  // Looked at first: opening a named pipe blocks until a writer comes, and opening some devices
  // has effects of its own, so neither may be opened at all.
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return refuse(path.empty() ? "no path" : reason(errno));
  if (!S_ISREG(st.st_mode)) return refuse(std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
  // O_NONBLOCK: the path may be replaced by a pipe after the look; such an open then returns at
  // once and the second look below refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return refuse(reason(errno));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::string* message) {
  int fd = openRegularFile(path, message);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    setMessage(message, "cannot read " + path.string() + ": " + reason(err));
    return std::nullopt;
  }
  std::string content;
  char buffer[64 * 1024];
  // A file too large for memory is an error like any other, not an exception for the caller.
  try {
    content.reserve(static_cast<std::size_t>(st.st_size));
  } catch (const std::exception&) {
    ::close(fd);
    setMessage(message, "cannot read " + path.string() + ": too large for memory (" +
                            std::to_string(st.st_size) + " bytes)");
    return std::nullopt;
  }
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      content.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      int err = errno;
      ::close(fd);
      setMessage(message, "cannot read " + path.string() + ": " + reason(err));
      return std::nullopt;
    }
  }
  ::close(fd);
  return content;
}

bool writeFileAtomic(const std::filesystem::path& path, const std::string& content, std::string* message) {
  std::filesystem::path temp = path;
  // The temporary file sits beside the target, "a.json.tmp" for "a.json", so the final rename
  // stays in one folder. Two writers of the same path would share this name, so calls for one path
  // must not overlap.
  temp += ".tmp";
  auto fail = [&](const std::string& what, int err) {
    std::string text = "cannot write " + path.string() + ": " + what + ": " + reason(err);
    setMessage(message, text);
    log::error("files: " + text);
    return false;
  };
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open", errno);
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The error is taken before close() and unlink(), which may overwrite errno.
      int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail("write", err);
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it the file, or a crash could leave an
  // empty file under the real name.
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail("sync", err);
  }
  ::close(fd);
  // The rename swaps the file in one step: a reader opening the path gets the whole old content or
  // the whole new one. If it fails, the old file is untouched and the temporary one is removed.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return fail("rename", err);
  }
  return true;
}

}  // namespace qv::files
