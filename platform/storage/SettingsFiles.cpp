#include "platform/storage/SettingsFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

bool pathExists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

}  // namespace

fs::path SettingsFiles::beside(const char* suffix) const {
  fs::path side = file_;
  side += suffix;
  return side;
}

bool SettingsFiles::walHoldsData() const {
  std::error_code ec;
  auto size = fs::file_size(beside("-wal"), ec);
  return !ec && size > 0;
}

// "immutable" tells SQLite not to create or lock the -shm file, which a read-only folder would
// refuse and a read-only file would get with its own permissions.
std::string SettingsFiles::immutableUri() const {
  std::string uri = "file:";
  for (unsigned char c : file_.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

void SettingsFiles::matchSidePermissions() const {
  // A run on a read-only settings file can leave -wal and -shm files that are read-only too
  // (SQLite gives them the main file's permissions). Once the main file is writable again,
  // such a -shm would make every write fail as "readonly database", run after run. Both files
  // belong to the database, so they get its permissions back; the -shm is not simply deleted,
  // as another instance of the app may be using it.
  if (::access(file_.c_str(), W_OK) != 0) return;
  struct stat main {};
  if (::stat(file_.c_str(), &main) != 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = beside(suffix);
    if (::access(side.c_str(), F_OK) != 0 || ::access(side.c_str(), W_OK) == 0) continue;
    if (::chmod(side.c_str(), main.st_mode & 07777) == 0) {
      log::warning("settings: " + side.string() + " was read-only; gave it the permissions of " +
                   file_.string());
    } else {
      log::error("settings: " + side.string() + " is read-only and cannot be changed (" +
                 std::strerror(errno) + "); writes to " + file_.string() + " fail until it is");
    }
  }
}

fs::path SettingsFiles::moveAside() const {
  fs::path target = beside((".corrupt-" + timeStamp()).c_str());
  for (int n = 2; pathExists(target); ++n) {
    target = beside((".corrupt-" + timeStamp() + "-" + std::to_string(n)).c_str());
  }
  if (!files::renamePath(file_, target)) return {};
  // The -wal file belongs to the old database; left in place it would be replayed into the new
  // one. The -shm file is only an index and can go.
  fs::path wal = beside("-wal");
  if (pathExists(wal)) {
    fs::path walTarget = target;
    walTarget += "-wal";
    files::renamePath(wal, walTarget);
  }
  std::error_code ec;
  fs::remove(beside("-shm"), ec);
  return target;
}

}  // namespace qv
