/*
 * Runs Resources against a real temporary folder that the fixture creates for each test and
 * deletes afterwards. Files are put in place first, then a Resources opened on the folder is asked
 * for paths, text and clips, and the answers are compared with full paths or exact bytes. The
 * cases cover the search by extension, decoding to UTF-8, the listing of audio folders and the
 * refusal of names that lead outside the root. Where a failure should be reported, a log listener
 * collects the error lines.
 */
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the template must be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/quorvel-assets-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    root_ = templ;
  }
  void TearDown() override { fs::remove_all(root_); }

  void put(const std::string& rel, const std::string& content = "x") const {
    fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    // Binary mode keeps the bytes exactly as given, which the encoding test relies on. The
    // temporary stream is closed at the end of the statement, so the content is written before a
    // test reads it.
    std::ofstream(p, std::ios::binary) << content;
  }
  std::string full(const std::string& rel) const { return (root_ / rel).string(); }

  fs::path root_;
};

TEST_F(ResourcesTest, TextResourcesTryTheExtensionsInOrderAndSkipFolders) {
  put("Languages.csv", "csv");
  put("Languages.json", "json");
  put("Languages/EN.txt", "en words");
  put("Languages/RU.xml", "ru words");
  put("notification.txt", "first\nsecond");
  put("notification.csv", "not this one");
  put("bare", "no extension");
  put("config.json", "{}");
  fs::create_directories(root_ / "Audio.txt.d");
  Resources res(root_);

  struct Case {
    std::string path;
    std::string file;  // "" = no resource
  };
  // Together the pairs show .txt winning over .csv, and .csv over .json. Slashes at either end are
  // ignored, and a name has to match in full: "notificationRU" does not fall back to
  // "notification".
  const Case cases[] = {
      {"Languages", "Languages.csv"},  // .csv before .json; the folder of that name is no text
      {"Languages/EN", "Languages/EN.txt"},
      {"Languages/RU", "Languages/RU.xml"},
      {"notification", "notification.txt"},
      {"/notification/", "notification.txt"},
      {"bare", "bare"},
      {"config", "config.json"},
      {"notificationRU", ""},
      {"Languages/DE", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(res.textFile(c.path), c.file.empty() ? "" : full(c.file));
    auto text = res.text(c.path);
    EXPECT_EQ(text.has_value(), !c.file.empty());
  }
  EXPECT_EQ(res.text("notification").value_or(""), "first\nsecond");
  EXPECT_EQ(res.text("Languages/RU").value_or(""), "ru words");
}

TEST_F(ResourcesTest, TextIsDecodedToUtf8) {
  put("bom8.txt", "\xEF\xBB\xBFkey,EN\n");
  // "Кл\n" and U+1D11E (a surrogate pair) in UTF-16 both ways.
  put("le.csv", std::string("\xFF\xFE\x1A\x04\x3B\x04\x0A\x00\x34\xD8\x1E\xDD", 12));
  // The explicit length is needed because the data holds zero bytes, which would end a plain C
  // string. The pair D834 DD1E combines to 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E, which is F0
  // 9D 84 9E in UTF-8.
  put("be.csv", std::string("\xFE\xFF\x04\x1A\x04\x3B\x00\x0A\xD8\x34\xDD\x1E", 12));
  put("broken.csv", std::string("\xFF\xFE\x00\xD8\x41\x00\x42", 7));  // lone surrogate, odd byte
  Resources res(root_);
  EXPECT_EQ(res.text("bom8").value_or("?"), "key,EN\n");
  EXPECT_EQ(res.text("le").value_or("?"), "\xD0\x9A\xD0\xBB\n\xF0\x9D\x84\x9E");
  EXPECT_EQ(res.text("be").value_or("?"), "\xD0\x9A\xD0\xBB\n\xF0\x9D\x84\x9E");
  // The lone surrogate and the leftover byte each become U+FFFD (EF BF BD), and the A between them
  // survives. The literal is split so that the A is not read as one more hex digit of \xBD.
  EXPECT_EQ(res.text("broken").value_or("?"),
            "\xEF\xBF\xBD"
            "A\xEF\xBF\xBD");
  // bytes() hands out the file undecoded, so the byte order mark is still there.
  EXPECT_EQ(res.bytes("bom8").value_or(""), "\xEF\xBB\xBFkey,EN\n");
}

TEST_F(ResourcesTest, ClipFoldersListAudioFilesByNameWithFullPaths) {
  for (const char* name : {"beat_3.wav", "beat_1.WAV", "Bass_2.mp3", "lead_1.flac", "pad_1.ogg", "readme.txt",
                           "cover.png", "noext", "beat_10.wav"}) {
    put(std::string("Audio/78Preset/") + name);
  }
  put("Audio/78Preset/sub/inner.wav");
  // A folder with an audio extension must not be listed as a clip, and neither must files in
  // subfolders.
  fs::create_directories(root_ / "Audio/78Preset/folder.wav");
  put("Audio/top.wav");
  Resources res(root_);
  std::vector<std::string> expect;
  // The order is by byte value, not by number: "B" sorts before "b", "beat_10" before "beat_3",
  // and "beat_1.WAV" before "beat_10.wav" because "." is less than "0". The extension matches in
  // either case.
  for (const char* name :
       {"Bass_2.mp3", "beat_1.WAV", "beat_10.wav", "beat_3.wav", "lead_1.flac", "pad_1.ogg"}) {
    expect.push_back(full(std::string("Audio/78Preset/") + name));
  }
  EXPECT_EQ(res.clipFolder("Audio/78Preset"), expect);
  EXPECT_EQ(res.clipFolder("Audio/78Preset/"), expect);
  EXPECT_EQ(res.clipFolder("Audio"), std::vector<std::string>{full("Audio/top.wav")});
  EXPECT_TRUE(res.clipFolder("Audio/99Preset").empty());
  EXPECT_TRUE(res.clipFolder("Audio/top.wav").empty());  // a file is no folder

  EXPECT_EQ(res.clipFile("Audio/top"), full("Audio/top.wav"));
  EXPECT_EQ(res.clipFile("Audio/78Preset/lead_1"), full("Audio/78Preset/lead_1.flac"));
  EXPECT_EQ(res.clipFile("Audio/none"), "");
}

TEST_F(ResourcesTest, ResolveAndExistsPreferTheExactName) {
  put("Languages.txt");
  put("Languages/EN.txt");
  put("Audio/1Preset/beat_1.wav");
  put("click.wav");
  Resources res(root_);
  EXPECT_EQ(res.resolve("Languages"), full("Languages"));  // the folder, named exactly
  EXPECT_EQ(res.resolve("Languages/EN"), full("Languages/EN.txt"));
  EXPECT_EQ(res.resolve("Languages/EN.txt"), full("Languages/EN.txt"));
  EXPECT_EQ(res.resolve("click"), full("click.wav"));
  // The empty name stands for the root here, whereas textFile gives an empty string for it.
  EXPECT_EQ(res.resolve(""), root_.string());
  EXPECT_TRUE(res.exists("Audio/1Preset"));
  EXPECT_FALSE(res.exists("Audio/2Preset"));
  EXPECT_FALSE(res.exists("nothing"));
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderOrHoldControlCharactersAreRefusedAndLogged) {
  put("inside.txt", "in");
  fs::path outside = root_.parent_path() / (root_.filename().string() + "-secret.txt");
  std::ofstream(outside) << "secret";
  // The extension is left off on purpose: with .txt added this names a file that exists, so a
  // lookup that followed the path would return its text and fail the test.
  std::string escape = "../" + root_.filename().string() + "-secret";

  std::mutex mutex;
  std::vector<std::string> errors;
  int id = log::addListener([&](log::Level level, const std::string& m) {
    std::lock_guard lock(mutex);
    if (level == log::Level::Error) errors.push_back(m);
  });
  Resources res(root_);
  // "a/../../x" goes down one level and up two, so it ends above the root. The string with the
  // embedded zero needs its length, or it would shrink to "in".
  for (const std::string& bad : {escape, std::string("a/../../x"), std::string(".."), std::string("in\nside"),
                                 std::string("in\0side", 7), std::string("a\\b")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(res.text(bad));
    EXPECT_TRUE(res.clipFolder(bad).empty());
    EXPECT_FALSE(res.exists(bad));
  }
  EXPECT_EQ(res.text("inside").value_or(""), "in");  // a harmless name still works
  EXPECT_EQ(res.text("./inside").value_or(""), "in");
  log::removeListener(id);
  fs::remove(outside);
  // Six names times three calls make 18. The two lookups of "inside" add no error.
  EXPECT_EQ(errors.size(), 18u);  // one line per refused call
  for (const std::string& e : errors) EXPECT_NE(e.find("refusing"), std::string::npos) << e;
}

TEST_F(ResourcesTest, AMissingAssetsFolderIsReportedOnceAndFindsNothing) {
  std::mutex mutex;
  std::vector<std::string> errors;
  int id = log::addListener([&](log::Level level, const std::string& m) {
    std::lock_guard lock(mutex);
    if (level == log::Level::Error) errors.push_back(m);
  });
  // The listener is in place before this constructor runs, so a report from the constructor and
  // one from a later lookup would both be counted. Two lookups follow, yet a single line is
  // expected.
  Resources res(root_ / "missing");
  EXPECT_FALSE(res.text("Languages"));
  EXPECT_TRUE(res.clipFolder("Audio").empty());
  log::removeListener(id);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("does not exist"), std::string::npos);
  EXPECT_EQ(Resources::besideExecutable().filename(), "assets");
}

}  // namespace
}  // namespace qv
