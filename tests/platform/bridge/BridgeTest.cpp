/*
 * Checks that targets reach an external opener program unaltered, and that a repeating schedule of
 * notification texts survives restarts and bad input. The fixture gives each test its own
 * temporary directory and a shell script in the opener's place. The script leaves its arguments
 * and open descriptors behind as files, and the tests poll for them because it runs in another
 * process. Log expectations go through a listener that has to exist before the code whose messages
 * it checks. The notification tests move time by hand, so exact due moments can be tested without
 * waiting.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bridge/Bridge.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Collects log messages as "level: text" for as long as it lives. The listener captures this, so
// the destructor unregisters it before the mutex and the lines go away. Both sides take the lock,
// so a message may arrive from another thread while has() searches.
class LogLines {
 public:
  LogLines() {
    id_ = log::addListener([this](log::Level level, const std::string& m) {
      std::lock_guard lock(mutex_);
      lines_.push_back(std::string(log::levelName(level)) + ": " + m);
    });
  }
  ~LogLines() { log::removeListener(id_); }
  bool has(const std::string& text) {
    std::lock_guard lock(mutex_);
    for (const std::string& l : lines_) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  int id_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // string literal.
    char templ[] = "/tmp/quorvel-bridge-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    fs::create_directories(dir_ / "calls");
    // Stands in for xdg-open: records its arguments, NUL-separated, one file per call.
    script_ = dir_ / "fake-open";
    // The shell's process id keeps the files of separate calls apart. The arguments go to a .tmp
    // file that is renamed to .args last, so a reader that sees .args finds it complete, with the
    // .fds listing already written.
    std::ofstream(script_) << "#!/bin/sh\n"
                              "out=\""
                           << (dir_ / "calls").string()
                           << "/call.$$\"\n"
                              "ls /proc/$$/fd > \"$out.fds\"\n"
                              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                              "mv \"$out.tmp\" \"$out.args\"\n";
    fs::permissions(script_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Waits (boundedly) for `count` recorded calls and returns their argument lists.
  std::vector<std::vector<std::string>> calls(std::size_t count) const {
    // On timeout the calls found so far are returned, so the caller has to check the size. A count
    // of 0 is met by the first scan and does not wait for a late call. The lists come in directory
    // order, which need not be the order of the calls.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<fs::path> done;
    while (std::chrono::steady_clock::now() < end) {
      done.clear();
      for (const auto& e : fs::directory_iterator(dir_ / "calls")) {
        if (e.path().extension() == ".args") done.push_back(e.path());
      }
      if (done.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<std::vector<std::string>> result;
    for (const fs::path& p : done) {
      std::string raw = files::readFile(p).value_or("");
      std::vector<std::string> args;
      std::size_t start = 0;
      // Each argument ends in a NUL, so "a\0b\0" gives "a" and "b", and an empty argument still
      // counts as one. Bytes after the last NUL are dropped.
      for (std::size_t nul; (nul = raw.find('\0', start)) != std::string::npos; start = nul + 1) {
        args.push_back(raw.substr(start, nul - start));
      }
      result.push_back(args);
    }
    return result;
  }

  fs::path dir_;
  fs::path script_;
};

TEST_F(BridgeTest, TheOpenerGetsTheTargetAsOneArgumentWithNoShellInBetween) {
  const std::string targets[] = {
      "https://example.invalid/?a=1;touch " + (dir_ / "PWNED").string() + "&b=$(id)`id`",
      "/music/my song 'quoted' \"twice\" \xD0\xBF.wav",
      "mailto:someone@example.invalid",
  };
  // A descriptor the app holds open without close-on-exec must not reach the opener.
  int leaked = ::fcntl(::open("/dev/null", O_RDONLY), F_DUPFD, 200);
  // F_DUPFD takes the lowest free number from 200 up and leaves close-on-exec clear. A number that
  // high is unlikely to match a descriptor the script's shell opens for itself.
  ASSERT_GE(leaked, 200);
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    // Starting each target with an empty folder keeps the previous target's record from satisfying
    // calls(1).
    fs::remove_all(dir_ / "calls");
    fs::create_directories(dir_ / "calls");
    ExternalOpener opener(script_.string());
    ASSERT_TRUE(opener.open(target));
    auto recorded = calls(1);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0], std::vector<std::string>{target});
    for (const auto& e : fs::directory_iterator(dir_ / "calls")) {
      if (e.path().extension() != ".fds") continue;
      // The leading newline lets the first entry match as a whole line too, so 200 is not found
      // inside 1200.
      std::string fds = "\n" + files::readFile(e.path()).value_or("");
      EXPECT_EQ(fds.find("\n" + std::to_string(leaked) + "\n"), std::string::npos) << fds;
      // Finding descriptor 0 shows that the listing was really written, without which the check
      // above would pass on an empty file.
      EXPECT_NE(fds.find("\n0\n"), std::string::npos) << fds;
    }
  }
  ::close(leaked);
  // The first target carries a touch command that would create this file if a shell ever
  // interpreted it.
  EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
}

TEST_F(BridgeTest, BadTargetsAndMissingProgramsAreRefusedWithAReason) {
  LogLines log;
  ExternalOpener opener(script_.string());
  // The last string needs its explicit length, since construction from a plain literal would stop
  // at the first NUL and leave just "nul".
  for (const std::string& bad :
       {std::string(""), std::string("https://a\n.invalid"), std::string("a\tb"), std::string("\x1b[31mred"),
        std::string("x\x7f"), std::string("--help"), std::string("nul\0inside", 11)}) {
    EXPECT_FALSE(opener.open(bad));
    EXPECT_FALSE(ExternalOpener::refusal(bad).empty());
  }
  EXPECT_TRUE(log.has("error: bridge: refusing to open \"\\x1b[31mred\""));
  EXPECT_TRUE(calls(0).empty());

  opener.setProgram("quorvel-no-such-opener");
  EXPECT_FALSE(opener.open("https://example.invalid"));
  EXPECT_TRUE(log.has("quorvel-no-such-opener\" was not found"));
  std::ofstream(dir_ / "not-executable") << "#!/bin/sh\n";
  opener.setProgram((dir_ / "not-executable").string());
  EXPECT_FALSE(opener.open("https://example.invalid"));
  // An executable that exec() still rejects (no interpreter line, no ELF header).
  std::ofstream(dir_ / "garbage") << "\x01\x02\x03";
  // With the execute bit set, the file gets past a permission check and the failure has to come
  // from exec() itself.
  fs::permissions(dir_ / "garbage", fs::perms::owner_all);
  opener.setProgram((dir_ / "garbage").string());
  EXPECT_FALSE(opener.open("https://example.invalid"));
  EXPECT_TRUE(log.has("Exec format error"));
}

TEST_F(BridgeTest, ShareOpensTheFileOrItsFolderAndLogsWhatWasShared) {
  fs::create_directories(dir_ / "Music");
  std::string rec = (dir_ / "Music" / "Quorvel_07-03-24_02-05-09.wav").string();
  std::ofstream(rec) << "RIFF";
  LogLines log;
  Bridge bridge(dir_ / "data");
  bridge.opener().setProgram(script_.string());

  // No share target has been set yet, so this call covers the default, which opens the containing
  // folder.
  ASSERT_TRUE(bridge.shareFile(rec));
  EXPECT_EQ(bridge.lastShared(), rec);
  EXPECT_TRUE(log.has("debug: bridge: shared " + rec));
  bridge.setShareTarget(Bridge::ShareTarget::File);
  ASSERT_TRUE(bridge.shareFile("file://" + rec));
  auto recorded = calls(2);
  ASSERT_EQ(recorded.size(), 2u);
  std::vector<std::vector<std::string>> expect{{(dir_ / "Music").string()}, {rec}};
  // Both lists are sorted because the record files are named by process id and read in directory
  // order.
  std::sort(recorded.begin(), recorded.end());
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(recorded, expect);

  EXPECT_FALSE(bridge.shareFile((dir_ / "Music" / "gone.wav").string()));
  EXPECT_FALSE(bridge.shareFile((dir_ / "Music").string()));  // a folder is no file to share
  EXPECT_FALSE(bridge.shareFile(""));
  EXPECT_TRUE(log.has("no such file"));
  // The three failed shares leave the last successful path in place.
  EXPECT_EQ(bridge.lastShared(), rec);

  ASSERT_TRUE(bridge.openUrl("https://example.invalid/follow"));
  EXPECT_FALSE(bridge.openUrl("-x"));
  EXPECT_EQ(calls(3).size(), 3u);

  bridge.vibrate();
  EXPECT_EQ(bridge.vibrations(), 1);
  EXPECT_TRUE(log.has("debug: bridge: vibrate"));
}

// The returned function reads now through this, so the clock has to outlive the Notifications
// objects that use it.
struct FakeClock {
  std::int64_t now = 1'000'000;
  Notifications::Clock fn() {
    return [this] { return now; };
  }
};

TEST_F(BridgeTest, NotificationsFallDueEveryIntervalAndCycleThroughTheTexts) {
  FakeClock clock;
  fs::path file = Notifications::fileIn(dir_ / "data");
  const std::vector<std::string> lines{"Come back and mix!\r", "", "  ", "New loops wait\r", ""};
  {
    Notifications n(file, clock.fn());
    EXPECT_FALSE(n.getSend());
    n.sendNotification(lines, 180);
    EXPECT_EQ(n.texts(), lines);  // kept exactly as handed over
    EXPECT_EQ(n.interval(), 180);
    // One short of the interval nothing is due; the single step further on reaches exactly 180 and
    // is enough.
    clock.now += 179;
    EXPECT_FALSE(n.getSend());
    EXPECT_EQ(n.currentMessage(), "");
    clock.now += 1;
    EXPECT_TRUE(n.getSend());
    EXPECT_EQ(n.currentMessage(), "Come back and mix!");
    clock.now += 180;
    EXPECT_EQ(n.currentMessage(), "New loops wait");
    // Nothing is left to count, because currentMessage() has already taken in the second
    // notification.
    EXPECT_EQ(n.update(), 0);
  }
  // A restart keeps the schedule, the count and the last text.
  Notifications n(file, clock.fn());
  EXPECT_EQ(n.texts(), lines);
  EXPECT_EQ(n.sentCount(), 2);
  // No time has passed since the reload, so getSend() stays true once a notification has fallen
  // due and doesn't need a new one.
  EXPECT_TRUE(n.getSend());
  EXPECT_EQ(n.currentMessage(), "New loops wait");
  clock.now += 180 * 5;  // five more fell due while the app was away: the newest is shown
  // The stored count of 2 carries on to 7. With two usable texts, (7 - 1) % 2 = 0 selects the
  // first.
  EXPECT_EQ(n.update(), 5);
  EXPECT_EQ(n.currentMessage(), "Come back and mix!");  // the 7th: odd ones are the first text

  n.cancel();
  EXPECT_FALSE(n.scheduled());
  clock.now += 10000;
  EXPECT_EQ(n.update(), 0);
  // Cancelling stops further notifications but keeps the last text shown.
  EXPECT_EQ(n.currentMessage(), "Come back and mix!");

  // A new schedule starts counting afresh.
  n.sendNotification({"only"}, 43200);
  clock.now += 43200;
  EXPECT_EQ(n.currentMessage(), "only");
}

TEST_F(BridgeTest, BadNotificationInputIsLoggedAndHarmless) {
  FakeClock clock;
  fs::path file = Notifications::fileIn(dir_);
  LogLines log;
  {
    Notifications n(file, clock.fn());
    n.sendNotification({"a"}, 0);
    n.sendNotification({"a"}, -5);
    EXPECT_FALSE(n.scheduled());
    EXPECT_TRUE(log.has("refusing an interval of 0"));
    n.sendNotification({"", "\r", " "}, 60);
    EXPECT_TRUE(log.has("every text is blank"));
    // Ten intervals of 60 pass, so a schedule accepted by mistake would show up here.
    clock.now += 600;
    EXPECT_FALSE(n.getSend());
  }
  // In turn: text that does not parse, a top level that is no object, fields of the wrong type,
  // and a negative interval in otherwise sound data.
  for (const char* junk : {"{not json", "[1,2,3]", "{\"interval\":\"12\",\"texts\":[1,\"x\"]}",
                           "{\"interval\":-4,\"sent\":2,\"texts\":[\"x\"]}"}) {
    SCOPED_TRACE(junk);
    // The temporary stream truncates the previous round's good store and closes at the end of the
    // statement, so the constructor below reads the complete junk.
    std::ofstream(file) << junk;
    Notifications n(file, clock.fn());
    EXPECT_FALSE(n.scheduled());
    EXPECT_FALSE(n.getSend());
    n.sendNotification({"fresh"}, 10);  // the damaged file is replaced by a good one
    clock.now += 10;
    // A second object reads the file while n is still alive, so the schedule must have been
    // written by sendNotification() and not on destruction.
    EXPECT_EQ(Notifications(file, clock.fn()).currentMessage(), "fresh");
  }
  EXPECT_TRUE(log.has("is not a notification store"));
}

}  // namespace
}  // namespace qv
