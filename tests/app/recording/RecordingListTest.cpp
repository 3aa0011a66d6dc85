// The recordings list built from stored slots on the real main screen: the 20-row trim, delete
// with its dialog, and the files a delete may and may not touch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/recording/RecTrack.h"
#include "app/recording/RecordingShare.h"
#include "app/recording/RecordingSlots.h"
#include "platform/wav/WavFormat.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

namespace fs = std::filesystem;

struct ListScreen {
  // `count` recordings "take0" (oldest) .. in the music folder, each a short valid WAV file.
  explicit ListScreen(int count) {
    // The slots are stored before the scene loads, so it starts with its recordings in place.
    // Stepping 0.6 s lets the screen settle before a test taps it.
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    world = std::make_unique<qv::test::World>(o);
    world->runtime().app().setMusicFolder(music.path());
    for (int i = 0; i < count; ++i) add("take" + std::to_string(i), music.path());
    EXPECT_TRUE(world->loadScene("ios"));
    world->seconds(0.6);
  }
  // A recording of `frames` stereo 16-bit frames of silence.
  void add(const std::string& name, const fs::path& folder, uint32_t frames = 4410) {
    // Writes the file first and then its slot. The header already states the full data length, 4
    // bytes for each frame, so the file is valid once it has been resized to match.
    const fs::path file = folder / (name + ".wav");
    {
      // The block closes the stream, so the 44 header bytes are on disk when file_size reads them.
      // With the stream still open they could sit in its buffer and the size would come out wrong.
      std::ofstream out(file, std::ios::binary);
      const auto h = qv::wav::wavHeader(44100, 4 * frames);
      out.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
    }
    fs::resize_file(file, fs::file_size(file) + 4 * uintmax_t(frames));  // zeros, sparse
    // Slots count from 0, so the current count is the next free index and recordings stay in the
    // order they were added.
    const int n = RecordingSlots::count(world->settings());
    world->settings().setString(RecordingSlots::nameKey(n), name + ".wav");
    world->settings().setString(RecordingSlots::pathKey(n), file.string());
  }
  // Recordings added after the scene has loaded still show up as rows, provided they are added
  // before this tap.
  void open() {
    world->tap("RecButton_Open");
    world->seconds(0.5);
  }
  // Titles come in child order, newest recording first, and without the ".wav" that the slot names
  // carry.
  std::vector<std::string> rowTitles() {
    std::vector<std::string> out;
    qv::Object* rows = world->find("gridRecs");
    for (size_t i = 0; i < rows->childCount(); ++i)
      out.push_back(rows->child(i)->getComponent<RecTrack>()->title());
    return out;
  }
  // 1 means the dialog is fully shown and 0 that it has faded out.
  float dialogAlpha() { return world->find("DeleteDialog")->getComponent<qv::ui::Panel>()->alpha(); }

  // Declared before the world, so it is destroyed after it and the folder still exists while the
  // world shuts down.
  qv::test::TempDir music;
  std::unique_ptr<qv::test::World> world;
};

TEST(RecordingList, TwentyOneRecordingsLeaveTwentyRowsNewestFirstAndTheOldestFileStays) {
  // One more than the 20 rows the list keeps, so exactly the oldest, take0, has to go.
  ListScreen l(21);
  l.open();
  const auto titles = l.rowTitles();
  ASSERT_EQ(titles.size(), 20u);
  EXPECT_EQ(titles.front(), "take20");
  EXPECT_EQ(titles.back(), "take1");
  EXPECT_EQ(RecordingSlots::count(l.world->settings()), 20);
  // Slots run oldest first and rows newest first: after the trim take1 is slot 0 but the last row.
  EXPECT_EQ(RecordingSlots::name(l.world->settings(), 0), "take1.wav");
  EXPECT_TRUE(fs::exists(l.music.path() / "take0.wav")) << "the trim only unlists";
  EXPECT_EQ(l.world->find("RecPanel/Slide/logo"), nullptr) << "no logo over a full list";
}

TEST(RecordingList, DeletingSlotThreeOfSixAsksFirstThenShiftsTheLaterSlotsAndRemovesOnlyThatFile) {
  ListScreen l(6);
  l.open();
  ASSERT_EQ(l.rowTitles().size(), 6u);
  // Row objects are numbered by slot and not by position: Rec3 is take3, which sits third from the
  // top under take5 and take4.
  l.world->tap("Rec3/Delete");
  l.world->seconds(0.4);
  EXPECT_FLOAT_EQ(l.dialogAlpha(), 1);
  EXPECT_EQ(l.world->find("deleteTitle")->getComponent<qv::ui::Label>()->text(), "take3");
  EXPECT_EQ(RecordingSlots::count(l.world->settings()), 6) << "nothing goes before the confirm";

  l.world->tap("DeleteOk");
  l.world->tap("DeleteOk");  // a second confirm while the dialog fades does nothing
  l.world->seconds(0.4);
  EXPECT_FLOAT_EQ(l.dialogAlpha(), 0);
  auto& s = l.world->settings();
  // Slots 4 and 5 move down to 3 and 4. The path has to move with the name, or a later delete of
  // take4 would aim at another file.
  EXPECT_EQ(RecordingSlots::count(s), 5);
  EXPECT_EQ(RecordingSlots::name(s, 3), "take4.wav");
  EXPECT_EQ(RecordingSlots::name(s, 4), "take5.wav");
  EXPECT_EQ(RecordingSlots::path(s, 3), (l.music.path() / "take4.wav").string());
  EXPECT_FALSE(fs::exists(l.music.path() / "take3.wav"));
  for (int i : {0, 1, 2, 4, 5}) EXPECT_TRUE(fs::exists(l.music.path() / ("take" + std::to_string(i) + ".wav"))) << i;
  EXPECT_EQ(l.rowTitles(), (std::vector<std::string>{"take5", "take4", "take2", "take1", "take0"}));
}

TEST(RecordingList, ATamperedPathOutsideTheFoldersIsNeverDeletedAndTheLastDeleteShowsTheLogo) {
  qv::test::TempDir elsewhere;
  ListScreen l(0);
  // The slot points into a folder that is neither the music folder nor one of the app's own. The
  // stored path alone must not decide what gets deleted.
  l.add("precious", elsewhere.path());
  l.open();
  ASSERT_EQ(l.rowTitles().size(), 1u);
  l.world->tap("Rec0/Delete");
  l.world->tap("DeleteOk");
  l.world->seconds(0.4);
  EXPECT_TRUE(fs::exists(elsewhere.path() / "precious.wav"));
  // The entry leaves the list although its file was kept, so a row that cannot be deleted from
  // disk does not stay behind.
  EXPECT_EQ(RecordingSlots::count(l.world->settings()), 0);
  EXPECT_NE(l.world->find("RecPanel/Slide/logo"), nullptr);
}

TEST(RecordingList, ShareStoresThePathAndAFailedShareSaysSo) {
  ListScreen l(2);
  l.open();
  const fs::path gone = l.music.path() / "take1.wav";
  // The file goes after the rows were built, so the row is still there to tap while its recording
  // is missing.
  fs::remove(gone);
  l.world->tap("Rec1/Share");
  // The path is stored even though the share then fails.
  EXPECT_EQ(l.world->settings().getString("sharePath"), gone.string());
  qv::Object* message = l.world->find("RecMessage");
  ASSERT_NE(message, nullptr) << "the failure is shown";
  EXPECT_NE(message->getComponent<qv::ui::Label>()->text().find("not there"), std::string::npos);
  l.world->tap("Rec1/PlayButton");  // a row whose file is gone does nothing
  l.world->seconds(0.3);
  EXPECT_FALSE(l.world->find("Rec1")->getComponent<RecTrack>()->loading());
}

// What a share did is said under the list, also when only the clipboard took the path (in a
// window, with no file manager to open).
TEST(RecordingList, ShareSaysOnScreenWhatItDid) {
  // One way a share can end when no file manager opens. A null writer means there is no clipboard
  // to fall back on.
  struct Case {
    RecordingShare::ClipboardWriter clipboard;
    const char* says;
  };
  const Case cases[] = {
      {[](const std::string&) { return true; }, "No file manager could be opened: the file's path is on the clipboard"},
      {nullptr, "Cannot share the recording: no file manager could be opened"},
  };
  for (const Case& c : cases) {
    // A new screen for each case, so a message left by the case before cannot satisfy the check.
    ListScreen l(1);
    l.open();
    RecordingShare::clipboard = c.clipboard;
    l.world->tap("Rec0/Share");
    // The writer is static and outlives the screen. It is cleared before the ASSERT below, which
    // returns from the test on failure and would leave it set for later tests.
    RecordingShare::clipboard = nullptr;
    qv::Object* message = l.world->find("RecMessage");
    ASSERT_NE(message, nullptr) << c.says;
    EXPECT_EQ(message->getComponent<qv::ui::Label>()->text(), c.says);
  }
}

TEST(RecordingList, RowsShowTheirLengthAndInfoShowsTheFolder) {
  ListScreen l(0);
  // 61 s and 100 frames show as 01:01, since the odd frames do not make another second. The 4410
  // frames of the short one are 0.1 s and show as 00:00.
  l.add("long", l.music.path(), 44100 * 61 + 100);
  l.add("short", l.music.path(), 4410);
  l.open();
  l.world->seconds(0.5);  // the headers are read off the main thread
  EXPECT_EQ(l.world->find("Rec0/Length")->getComponent<qv::ui::Label>()->text(), "01:01");
  EXPECT_EQ(l.world->find("Rec1/Length")->getComponent<qv::ui::Label>()->text(), "00:00");
  l.world->tap("RecInfo");
  // The label is looked up after the tap on the info button and must name the folder set in
  // ListScreen, not a default one.
  qv::Object* folder = l.world->find("RecFolderPath");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->getComponent<qv::ui::Label>()->text(), l.music.path().string());
  EXPECT_NE(l.world->find("privacyLabel"), nullptr) << "below the privacy text";
}

}  // namespace
