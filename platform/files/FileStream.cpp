#include "platform/files/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/log/Log.h"

namespace qv {

// A failed close has logged itself; a destructor has no one to tell.
FileStream::~FileStream() { static_cast<void>(close()); }

// The source is left with descriptor -1, so its destructor closes nothing and the file has one
// owner.
FileStream::FileStream(FileStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)),
      errorKind_(std::exchange(other.errorKind_, files::FileError::None)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    static_cast<void>(close());  // logged by close() itself
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
    errorKind_ = std::exchange(other.errorKind_, files::FileError::None);
  }
  return *this;
}

bool FileStream::fail(const char* what, int err) {
  errorKind_ = files::errorFromErrno(err);
  error_ = std::string("cannot ") + what + " " + path_ + ": " + std::strerror(err);
  log::error("files: " + error_);
  return false;
}

bool FileStream::notOpen(const char* what) {
  errorKind_ = files::FileError::Other;
  error_ = std::string("cannot ") + what + ": the stream is not open";
  log::error("files: " + error_);
  return false;
}

bool FileStream::createNew(const std::filesystem::path& path) {
  // O_EXCL makes "create new" one atomic step: two recordings started in the same second can
  // never both get the same file.
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
}

bool FileStream::createOrReplace(const std::filesystem::path& path) {
  // Checked before the open: opening a pipe for writing would wait for a reader, and O_TRUNC
  // must never reach anything but a plain file.
  struct stat st {};
  if (!isOpen() && !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    path_ = path.string();
    errorKind_ = files::FileError::Other;
    error_ = "cannot write " + path_ + ": it is not a regular file";
    log::error("files: " + error_);
    return false;
  }
  return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
}

bool FileStream::open(const std::filesystem::path& path, int flags) {
  if (isOpen()) {
    std::string previous = path_;
    path_ = path.string();
    errorKind_ = files::FileError::Other;
    error_ = "cannot create " + path_ + ": the stream is still open on " + previous;
    log::error("files: " + error_);
    path_ = previous;
    return false;
  }
  path_ = path.string();
  error_.clear();
  errorKind_ = files::FileError::None;
  if (path_.empty()) {
    errorKind_ = files::FileError::NotFound;
    error_ = "cannot create a file with an empty path";
    log::error("files: " + error_);
    return false;
  }
  int fd = ::open(path_.c_str(), flags, 0644);
  if (fd < 0) return fail("create", errno);
  fd_ = fd;
  return true;
}

bool FileStream::write(const void* data, std::size_t size) {
  if (!isOpen()) return notOpen("write");
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    // The system may accept only part of the data: of 1000 bytes it may take 600, and the next
    // round then writes the remaining 400 from offset 600.
    ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that makes no progress means the disk is full even when errno says nothing.
    if (n <= 0) return fail("write to", n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool FileStream::seek(std::int64_t offset) {
  if (!isOpen()) return notOpen("seek");
  if (offset < 0) return fail("seek in", EINVAL);
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return fail("seek in", errno);
  return true;
}

std::int64_t FileStream::position() const {
  if (!isOpen()) return -1;
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

std::int64_t FileStream::length() const {
  if (!isOpen()) return -1;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool FileStream::sync() {
  if (!isOpen()) return notOpen("sync");
  if (::fsync(fd_) != 0) return fail("sync", errno);
  return true;
}

bool FileStream::close() {
  // Closing a closed stream returns false but records and logs nothing, which lets the destructor
  // call this unconditionally.
  if (!isOpen()) return false;
  int fd = std::exchange(fd_, -1);
  // close() reports delayed write errors (NFS, quota); the data may be lost, so say so. The
  // descriptor is gone either way and must not be closed again.
  if (::close(fd) != 0 && errno != EINTR) return fail("close", errno);
  return true;
}

}  // namespace qv
