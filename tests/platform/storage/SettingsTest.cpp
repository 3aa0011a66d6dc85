#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "tests/platform/storage/SettingsFixture.h"

namespace qv::test {
namespace {

TEST_F(SettingsTest, TypedValuesSurviveReopenAndOtherTypesReadAsDefault) {
  const std::string nul("a\0b", 3);
  const std::string longText(100000, 'q');
  {
    Settings s(file_);
    ASSERT_TRUE(s.persistent());
    s.setInt("preset", 7);
    s.setInt("min", INT_MIN);
    s.setInt("max", INT_MAX);
    s.setFloat("Volume_Pad1", 0.3f);
    s.setFloat("tiny", std::numeric_limits<float>::denorm_min());
    s.setFloat("inf", -std::numeric_limits<float>::infinity());
    // SQLite turns a NaN bound as a floating point number into NULL, so this value would not
    // survive being stored as a plain REAL.
    s.setFloat("nan", std::nanf(""));
    s.setString("SavedSampleName_0", "Quorvel_07-03-24_02-05-09.wav");
    s.setString("empty", "");
    s.setString("nul", nul);
    s.setString("long", longText);
    s.setString("unicode \xD0\x9A\xD1\x80", "\xE2\x99\xAA");
    // The second write replaces the type along with the value; the key must not end up stored
    // twice.
    s.setInt("retyped", 1);
    s.setString("retyped", "now text");
    s.setInt("gone", 1);
    s.deleteKey("gone");
    s.deleteKey("never there");
  }
  Settings s(file_);
  EXPECT_TRUE(s.persistent());
  // Twelve keys written once plus "retyped", which counts once although it was set twice. "gone"
  // was deleted again.
  EXPECT_EQ(s.size(), 13u);
  EXPECT_EQ(s.getInt("preset"), 7);
  EXPECT_EQ(s.getInt("min"), INT_MIN);
  EXPECT_EQ(s.getInt("max"), INT_MAX);
  EXPECT_EQ(s.getFloat("Volume_Pad1"), 0.3f);
  EXPECT_EQ(s.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(s.getFloat("inf"), -std::numeric_limits<float>::infinity());
  // NaN is unequal to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(s.getFloat("nan")));
  EXPECT_EQ(s.getString("SavedSampleName_0"), "Quorvel_07-03-24_02-05-09.wav");
  EXPECT_TRUE(s.hasKey("empty"));
  // A stored empty string is a value, so the default must not replace it.
  EXPECT_EQ(s.getString("empty", "def"), "");
  EXPECT_EQ(s.getString("nul"), nul);
  EXPECT_EQ(s.getString("long"), longText);
  EXPECT_EQ(s.getString("unicode \xD0\x9A\xD1\x80"), "\xE2\x99\xAA");
  EXPECT_EQ(s.getString("retyped"), "now text");
  EXPECT_FALSE(s.hasKey("gone"));

  // A key read as another type than it holds gives the default, whatever the pairing.
  EXPECT_EQ(s.getInt("Volume_Pad1", -5), -5);
  EXPECT_EQ(s.getInt("retyped", -5), -5);
  EXPECT_EQ(s.getFloat("preset", 2.5f), 2.5f);
  EXPECT_EQ(s.getFloat("empty", 2.5f), 2.5f);
  EXPECT_EQ(s.getString("preset", "d"), "d");
  EXPECT_EQ(s.getString("inf", "d"), "d");
  EXPECT_EQ(s.getInt("missing", 42), 42);

  s.deleteAll();
  EXPECT_EQ(s.size(), 0u);
  s.setInt("after", 1);
  s.save();
  // Opened while s is still alive, so it sees what has reached the file and not what a destructor
  // writes at the end.
  Settings again(file_);
  EXPECT_EQ(again.size(), 1u);
  EXPECT_EQ(again.getInt("after"), 1);
}

TEST_F(SettingsTest, EveryAcknowledgedWriteSurvivesKillNine) {
  int ack[2];
  ASSERT_EQ(::pipe(ack), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ack[0]);
    Settings s(file_);
    // The loop has no end of its own. The number goes into the pipe only after both set calls have
    // returned, so a number read by the parent stands for finished writes.
    for (int i = 0;; ++i) {
      s.setInt("n" + std::to_string(i), i);
      s.setString("SavedSamplePath_" + std::to_string(i % 100), "/music/" + std::to_string(i));
      if (::write(ack[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(ack[1]);
  // The parent has just closed its copy of the write end. Without that, the later loop that drains
  // the pipe would wait forever, since end of file comes only when no writer is left.
  int last = -1;
  int i = 0;
  while (last < 400 && ::read(ack[0], &i, sizeof i) == sizeof i) last = i;
  // The writer is in the middle of its next commit when it dies.
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Acknowledgements still in the pipe count too: those writes had returned.
  while (::read(ack[0], &i, sizeof i) == sizeof i) last = i;
  ::close(ack[0]);
  // Makes sure the child was killed while writing and did not leave through the failed pipe write.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 400);

  ErrorLog errors;
  Settings s(file_);
  EXPECT_TRUE(s.persistent());
  EXPECT_TRUE(errors.lines().empty());
  for (int k = 0; k <= last; ++k) {
    ASSERT_EQ(s.getInt("n" + std::to_string(k), -1), k) << "lost write " << k << " of " << last;
  }
  // One more write may have committed without its acknowledgement, so the slot it reused is
  // left out.
  for (int k = last - 98; k <= last; ++k) {
    // The paths share 100 slots. With last = 400 the loop checks 302 to 400, which is 99 slots,
    // and skips slot 1, where 401 may already have replaced 301.
    EXPECT_EQ(s.getString("SavedSamplePath_" + std::to_string(k % 100)), "/music/" + std::to_string(k));
  }
}

// Files that are there but are no settings database of ours: each is moved aside, an error is
// logged and the settings start empty and fully working.
TEST_F(SettingsTest, UnusableFilesAreMovedAsideAndSettingsStartClean) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& f) { std::ofstream(f) << std::string(5000, '\x5a') << "not sqlite"; }},
      {"a database with a foreign table of that name",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE settings(name TEXT); INSERT INTO settings VALUES('x')", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"a folder where the file should be", [](const fs::path& f) { fs::create_directories(f / "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    c.make(file_);
    ErrorLog errors;
    {
      Settings s(file_);
      EXPECT_TRUE(s.persistent());
      EXPECT_EQ(s.size(), 0u);
      ASSERT_EQ(errors.lines().size(), 1u);
      EXPECT_NE(errors.lines()[0].find("moved it to"), std::string::npos) << errors.lines()[0];
      EXPECT_EQ(corruptCopies().size(), 1u);
      EXPECT_EQ(s.movedAside(), corruptCopies().at(0));
      s.setInt("fresh", 5);
    }
    Settings reopened(file_);
    EXPECT_EQ(reopened.getInt("fresh"), 5);
    EXPECT_EQ(reopened.size(), 1u);
    EXPECT_EQ(errors.lines().size(), 1u);
  }
}

// One bad page of a real settings file used to cost every setting. What still reads is saved
// into a fresh file (the damaged one is kept aside as before), and the log says how much.
TEST_F(SettingsTest, ADamagedPageCostsOnlyTheSettingsOnIt) {
  constexpr int kRows = 2000;
  {
    Settings s(file_);
    for (int i = 0; i < kRows; ++i) s.setString("key" + std::to_string(i), "value " + std::to_string(i) + std::string(40, 'v'));
    s.setInt("quantize", 2);  // keys after "key..." and before it in the file's order
    s.setInt("Help", 1);
  }
  {
    std::fstream io(file_, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(4096 * 3 + 20);
    io << std::string(3000, '\xee');
  }
  ErrorLog errors;
  size_t saved = 0;
  {
    Settings s(file_);
    saved = s.size();
    EXPECT_TRUE(s.persistent());
    EXPECT_GT(saved, size_t(kRows) * 9 / 10) << "one page of about seventy rows is lost, not the file";
    EXPECT_LT(saved, size_t(kRows) + 2);
    EXPECT_EQ(s.getInt("quantize"), 2);
    EXPECT_EQ(s.getInt("Help"), 1);
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("moved it to " + s.movedAside().string() + " and saved the " +
                                     std::to_string(saved) + " settings it still holds into a fresh file"),
              std::string::npos)
        << errors.lines()[0];
    EXPECT_EQ(corruptCopies().size(), 1u);
    for (int i = 0; i < kRows; ++i) {
      const std::string key = "key" + std::to_string(i);
      if (s.hasKey(key)) {
        EXPECT_EQ(s.getString(key), "value " + std::to_string(i) + std::string(40, 'v'));
      }
    }
  }
  Settings reopened(file_);
  EXPECT_EQ(reopened.size(), saved) << "the saved settings are in the fresh file";
  EXPECT_EQ(errors.lines().size(), 1u);
}

TEST_F(SettingsTest, AnEmptyFileIsAFreshDatabaseNotCorruption) {
  fs::create_directories(file_.parent_path());
  // SQLite takes a file of zero bytes for a new, empty database, so nothing should be moved aside
  // or logged.
  std::ofstream(file_).close();
  ErrorLog errors;
  Settings s(file_);
  EXPECT_TRUE(s.persistent());
  EXPECT_TRUE(errors.lines().empty());
  EXPECT_TRUE(corruptCopies().empty());
}

TEST_F(SettingsTest, AFolderThatCannotExistKeepsValuesInMemory) {
  // A regular file where the data folder should be: no user, root included, can create
  // anything below it, so SQLite has nowhere to write.
  std::ofstream(dir_ / "blocker") << "x";
  ErrorLog errors;
  Settings s(dir_ / "blocker" / "data" / "settings.sqlite3");
  EXPECT_FALSE(s.persistent());
  EXPECT_FALSE(errors.lines().empty());
  s.setInt("preset", 3);
  s.setString("sharePath", "/tmp/a.wav");
  s.deleteKey("nothing");
  s.save();
  EXPECT_EQ(s.getInt("preset"), 3);
  EXPECT_EQ(s.getString("sharePath"), "/tmp/a.wav");
  s.deleteAll();
  EXPECT_FALSE(s.hasKey("preset"));

  // An empty path names no file at all; values are still kept for as long as the object lives.
  Settings none{fs::path()};
  EXPECT_FALSE(none.persistent());
  none.setFloat("x", 1.f);
  EXPECT_EQ(none.getFloat("x"), 1.f);
}

// RLIMIT_FSIZE makes the kernel refuse to grow files past a size, which is exactly what a full
// disk looks like to SQLite (EFBIG instead of ENOSPC, both end as SQLITE_FULL).
class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails
    // with an error that SQLite can report.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  // Only the soft limit is lowered. The hard limit stays as it was, so lift() can raise the soft
  // one again without privileges.
  void limitTo(rlim_t bytes) {
    rlimit l = saved_;
    l.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &l);
  }
  void lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  // The limit holds for the whole process, so it must not outlast the test, even one that returns
  // early. It is lifted before the old signal handler comes back.
  ~FileSizeLimit() {
    lift();
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST_F(SettingsTest, AFullDiskKeepsChangesInMemoryAndWritesThemLater) {
  ErrorLog errors;
  FileSizeLimit limit;
  {
    Settings s(file_);
    s.setInt("early", 1);
    s.setInt("doomed", 1);
    s.save();
    std::uintmax_t used = fs::file_size(file_);
    fs::path wal = file_;
    wal += "-wal";
    // The limit applies to each file separately, so the larger of the database and its WAL is
    // taken. What is already there fits, but neither file can grow beyond that size.
    used = std::max(used, fs::exists(wal) ? fs::file_size(wal) : 0);
    limit.limitTo(used);

    for (int i = 0; i < 50; ++i) s.setString("big" + std::to_string(i), std::string(20000, 'b'));
    // A delete and an overwrite are made during the failure as well, since the later write has to
    // carry these along and not just new keys.
    s.deleteKey("doomed");
    s.setInt("early", 2);
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(errors.lines().size(), 1u) << "one error per run of failures, not per write";
    EXPECT_EQ(s.getInt("early"), 2);
    EXPECT_EQ(s.getString("big49").size(), 20000u);
    EXPECT_FALSE(s.hasKey("doomed"));

    limit.lift();
    s.setInt("later", 3);  // the next write carries the stale ones along
    EXPECT_TRUE(s.persistent());
  }
  Settings s(file_);
  EXPECT_EQ(s.getInt("early"), 2);
  EXPECT_EQ(s.getInt("later"), 3);
  EXPECT_FALSE(s.hasKey("doomed"));
  EXPECT_EQ(s.getString("big0"), std::string(20000, 'b'));
  // The 50 "big" keys plus "early" and "later"; "doomed" is gone from the file too.
  EXPECT_EQ(s.size(), 52u);
}

TEST_F(SettingsTest, DeleteAllOnAFullDiskReachesTheFileLater) {
  FileSizeLimit limit;
  {
    Settings s(file_);
    for (int i = 0; i < 20; ++i) s.setInt("k" + std::to_string(i), i);
    // With a limit of 0, no byte can be written to a regular file, so the 20 keys already stored
    // cannot be removed for now.
    limit.limitTo(0);
    s.setString("filler", std::string(50000, 'f'));
    EXPECT_FALSE(s.persistent());
    s.deleteAll();
    // Set after deleteAll, so the order has to be kept when the changes are written: first the
    // clearing, then this key.
    s.setInt("kept", 1);
    limit.lift();
    // No new change is made after the limit is lifted; save() alone has to write what is pending.
    s.save();
    EXPECT_TRUE(s.persistent());
  }
  Settings s(file_);
  EXPECT_EQ(s.size(), 1u);
  EXPECT_EQ(s.getInt("kept"), 1);
}

// Mounts the folder read-only in a private mount namespace of a child process: the one way to
// make a file unwritable for root. Returns the child's exit code, 77 when mounting is not
// possible here.
template <class Check>
int inReadOnlyFolder(const fs::path& folder, Check check) {
  pid_t child = ::fork();
  if (child == 0) {
    // The child gets its own mount table, and marking it private keeps its mounts from spreading
    // to the parent. The folder is then bound onto itself to become a mount point, and remounted
    // because a first bind call ignores the read-only flag.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::_exit(77);
    }
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A death by signal is reported as 100 plus its number, so SIGSEGV (11) gives 111 and cannot be
  // mistaken for a code of the check or for 77.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(SettingsTest, AReadOnlyDiskReadsTheValuesAndKeepsChangesInMemory) {
  for (bool leftWal : {false, true}) {
    SCOPED_TRACE(leftWal ? "file left by a killed writer (data still in the -wal)" : "closed file");
    fs::remove_all(file_.parent_path());
    if (leftWal) {
      pid_t writer = ::fork();
      if (writer == 0) {
        // SIGKILL keeps the destructor from running, so the database is never closed properly and
        // its -wal file stays behind.
        Settings s(file_);
        s.setInt("preset", 4);
        s.setString("debugLanguageS", "RU");
        ::kill(::getpid(), SIGKILL);
      }
      ::waitpid(writer, nullptr, 0);
    } else {
      Settings s(file_);
      s.setInt("preset", 4);
      s.setString("debugLanguageS", "RU");
    }
    // A gtest failure recorded in the child would not reach the parent, so the check returns a
    // different number for each failed step and 0 for success.
    int code = inReadOnlyFolder(file_.parent_path(), [&] {
      ErrorLog errors;
      Settings s(file_);
      if (s.persistent()) return 1;
      if (errors.lines().empty()) return 2;
      if (s.getInt("preset") != 4 || s.getString("debugLanguageS") != "RU") return 3;
      s.setInt("preset", 9);
      s.deleteKey("debugLanguageS");
      s.save();
      if (s.getInt("preset") != 9 || s.hasKey("debugLanguageS")) return 4;
      // A file that cannot be written must not be taken for a corrupt one and moved aside.
      if (!corruptCopies().empty()) return 5;
      return 0;
    });
    if (code == 77) GTEST_SKIP() << "no mount namespace here to make a read-only folder";
    EXPECT_EQ(code, 0);
    // The read-only mount existed only in the child, so the folder is writable again here.
    Settings after(file_);
    EXPECT_EQ(after.getInt("preset"), 4);  // the read-only run changed nothing on disk
  }
}

}  // namespace
}  // namespace qv::test
