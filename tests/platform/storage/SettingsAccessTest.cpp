// Stored settings against other users of the same file: permissions that change between runs
// and another instance of the app holding the lock.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/storage/Settings.h"
#include "tests/platform/storage/SettingsFixture.h"

namespace qv::test {
namespace {

// Runs `check` in a child process as an ordinary user, where file permissions apply (they do
// not for root): as root the folder is handed to "nobody" and the child drops to it. Returns
// the child's exit code, 77 when no ordinary user can be had here.
template <class Check>
int asOrdinaryUser(const fs::path& folder, Check check) {
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (::chown(e.path().c_str(), 65534, 65534) != 0) return 77;
    }
    for (fs::path p = folder; p.has_relative_path() && p != p.parent_path(); p = p.parent_path()) {
      if (::chown(p.c_str(), 65534, 65534) != 0) return 77;
      if (p.parent_path() == fs::path("/tmp")) break;
    }
  }
  pid_t child = ::fork();
  if (child == 0) {
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(SettingsTest, AReadOnlyFileMadeWritableAgainTakesWritesAgain) {
  for (bool leftWal : {false, true}) {
    SCOPED_TRACE(leftWal ? "file left by a killed writer (data still in the -wal)" : "closed file");
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    int code = asOrdinaryUser(dir_, [&] {
      if (leftWal) {
        pid_t writer = ::fork();
        if (writer == 0) {
          Settings s(file_);
          s.setInt("preset", 4);
          ::kill(::getpid(), SIGKILL);
        }
        ::waitpid(writer, nullptr, 0);
      } else {
        Settings s(file_);
        s.setInt("preset", 4);
      }
      ::chmod(file_.c_str(), 0444);
      {
        Settings s(file_);
        if (s.persistent() || s.getInt("preset") != 4) return 1;
        s.setInt("preset", 9);
      }
      ::chmod(file_.c_str(), 0644);
      // Two runs: the first may repair what the read-only run left, the second must find
      // nothing left to repair.
      for (int run = 0; run < 2; ++run) {
        Settings s(file_);
        if (!s.persistent() || s.getInt("preset") != 4 + run) return 2 + run * 10;
        s.setInt("preset", 5 + run);
        if (!s.persistent()) return 3 + run * 10;
      }
      Settings s(file_);
      return s.getInt("preset") == 6 ? 0 : 4;
    });
    if (code == 77) GTEST_SKIP() << "no ordinary user to run as here, so file permissions cannot be tested";
    EXPECT_EQ(code, 0);
  }
}

// A second connection that holds the write lock, as another instance of the app would.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_busy_timeout(db_, 2000);
    locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LockHolder() {
    release();
    sqlite3_close(db_);
  }
  bool locked() const { return locked_; }
  void release() {
    if (locked_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    locked_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

TEST_F(SettingsTest, AFileLockedByAnotherInstanceCostsAWriteMillisecondsAndCatchesUpLater) {
  { Settings(file_).setInt("preset", 1); }
  for (bool lockedAtOpen : {false, true}) {
    SCOPED_TRACE(lockedAtOpen ? "locked before the settings opened" : "locked while they were open");
    std::optional<LockHolder> other;
    if (lockedAtOpen) other.emplace(file_);
    ErrorLog errors;
    {
      Settings s(file_);
      if (!lockedAtOpen) other.emplace(file_);
      ASSERT_TRUE(other->locked());
      EXPECT_EQ(s.getInt("preset"), 1);
      // Each write used to wait 500 ms for the lock on the main thread. The bound is loose on
      // purpose (a slow machine must pass): it only has to tell milliseconds from that.
      auto started = std::chrono::steady_clock::now();
      for (int i = 0; i < 20; ++i) s.setInt("knob" + std::to_string(i), i);
      auto spent = std::chrono::steady_clock::now() - started;
      EXPECT_LT(spent, std::chrono::milliseconds(2000));
      EXPECT_FALSE(s.persistent());
      EXPECT_EQ(errors.lines().size(), 1u) << "one error per run of failures, not per write";
      EXPECT_EQ(s.getInt("knob19"), 19);

      other->release();
      s.setInt("preset", 2);  // the next write carries the kept ones along
      EXPECT_TRUE(s.persistent());
    }
    Settings reopened(file_);
    EXPECT_EQ(reopened.getInt("preset"), 2);
    EXPECT_EQ(reopened.getInt("knob0", -1), 0);
    EXPECT_EQ(reopened.getInt("knob19", -1), 19);
    reopened.setInt("preset", 1);
  }
}

TEST_F(SettingsTest, ChangesKeptWhileLockedReachTheFileAtExit) {
  { Settings(file_).setInt("preset", 1); }
  {
    LockHolder other(file_);
    Settings s(file_);
    ASSERT_TRUE(other.locked());
    s.setInt("preset", 3);
    EXPECT_FALSE(s.persistent());
    other.release();
  }  // no further change: the destructor writes it
  EXPECT_EQ(Settings(file_).getInt("preset"), 3);
}

// Locked for the whole run: what could not be written is said at exit, with its count, after
// the last tries; it used to vanish without a line.
TEST_F(SettingsTest, ChangesThatNeverReachTheFileAreLoggedAtExit) {
  { Settings(file_).setInt("preset", 1); }
  ErrorLog errors;
  {
    LockHolder other(file_);
    ASSERT_TRUE(other.locked());
    {
      Settings s(file_);
      s.setInt("preset", 3);
      s.setInt("knob", 7);
      s.setInt("knob", 8);
    }
  }
  const auto lines = errors.lines();
  ASSERT_EQ(lines.size(), 2u) << "the failure, then the loss";
  EXPECT_NE(lines[1].find("2 changed values kept in memory could not be written to " + file_.string()),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[1].find("are lost"), std::string::npos) << lines[1];
  EXPECT_EQ(Settings(file_).getInt("preset"), 1);
}

}  // namespace
}  // namespace qv::test
