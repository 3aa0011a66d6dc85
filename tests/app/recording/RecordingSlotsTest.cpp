/*
 * Edits the list of recordings kept as numbered name and path keys in the settings, and checks
 * that it stays dense and in order. The first two tests fill the slots with made-up entries,
 * change them and read the list back through the same key functions. The last one works on real
 * files and checks which paths removeFile accepts.
 */
#include "app/recording/RecordingSlots.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

namespace fs = std::filesystem;

// Fills slots 0 to n-1 without gaps. The paths under /r are plain text for the checks; no such
// files are created.
void fill(qv::Settings& s, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    s.setString(RecordingSlots::nameKey(static_cast<int>(i)), names[i] + ".wav");
    s.setString(RecordingSlots::pathKey(static_cast<int>(i)), "/r/" + names[i] + ".wav");
  }
}

std::vector<std::string> listed(const qv::Settings& s) {
  std::vector<std::string> out;
  for (int i = 0; i < RecordingSlots::count(s); ++i) out.push_back(RecordingSlots::name(s, i));
  return out;
}

TEST(RecordingSlots, RemovingASlotMovesTheLaterOnesDown) {
  // What remains of a, b, c, d after one removal: the first, a middle and the last slot, and index
  // 7, which is past the end and must change nothing.
  struct Case {
    int remove;
    std::vector<std::string> left;
  } cases[] = {
      {0, {"b.wav", "c.wav", "d.wav"}},
      {2, {"a.wav", "b.wav", "d.wav"}},
      {3, {"a.wav", "b.wav", "c.wav"}},
      {7, {"a.wav", "b.wav", "c.wav", "d.wav"}},
  };
  for (const Case& c : cases) {
    qv::test::World w;
    fill(w.settings(), {"a", "b", "c", "d"});
    RecordingSlots::remove(w.settings(), c.remove);
    EXPECT_EQ(listed(w.settings()), c.left) << "removing " << c.remove;
    // With three entries left, slot 2 is the last. Removing 0 must bring "/r/d.wav" there, which
    // shows that paths shift along with names.
    if (c.remove < 4) {
      EXPECT_EQ(RecordingSlots::path(w.settings(), 2), "/r/" + c.left[2]);
    }
  }
}

TEST(RecordingSlots, CompactingClosesHolesAndDropsTheCopiesAnInterruptedShiftLeaves) {
  qv::test::World w;
  auto& s = w.settings();
  fill(s, {"a", "b", "c", "d", "e"});
  // The slots now read a, hole, c, c, e. Compacting must close the hole and keep one c, giving a,
  // c, e.
  s.deleteKey(RecordingSlots::nameKey(1));                  // a hole
  s.setString(RecordingSlots::nameKey(3), "c.wav");          // a copy of slot 2
  s.setString(RecordingSlots::pathKey(3), "/r/c.wav");
  EXPECT_GT(RecordingSlots::compact(s), 0);
  EXPECT_EQ(listed(s), (std::vector<std::string>{"a.wav", "c.wav", "e.wav"}));
  // The slots behind the new end must be erased, or their old entries would still be stored.
  EXPECT_FALSE(s.hasKey(RecordingSlots::nameKey(3)));
  EXPECT_EQ(RecordingSlots::path(s, 2), "/r/e.wav");
  EXPECT_EQ(RecordingSlots::compact(s), 0) << "a tidy list is left alone";
}

TEST(RecordingSlots, OnlyAPlainWavFileInsideTheRecordingFoldersIsDeleted) {
  qv::test::TempDir inside, outside;
  auto make = [](const fs::path& p) { std::ofstream(p) << "RIFF"; };
  make(inside.path() / "mix.wav");
  make(inside.path() / "notes.txt");
  make(outside.path() / "mine.wav");
  fs::create_symlink(outside.path() / "mine.wav", inside.path() / "link.wav");
  const std::vector<fs::path> folders{inside.path()};
  // The second path begins with the allowed folder but leaves it through "..", and the link lies
  // inside while its target lies outside. A comparison of path prefixes alone would accept both.
  struct Case {
    fs::path file;
    bool removed;
  } cases[] = {
      {outside.path() / "mine.wav", false},
      {inside.path() / ".." / fs::path(outside.path()).filename() / "mine.wav", false},
      {inside.path() / "notes.txt", false},
      {inside.path() / "link.wav", false},
      {inside.path() / "mix.wav", true},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(RecordingSlots::removeFile(c.file, folders, error), c.removed) << c.file << ": " << error;
    // symlink_status looks at the link itself, so this notices a removed link even though its
    // target still exists.
    EXPECT_EQ(fs::exists(fs::symlink_status(c.file)), !c.removed) << c.file;
    if (!c.removed) {
      EXPECT_FALSE(error.empty());
    }
  }
  // Three of the refused cases lead to this one file, so it must have survived them all.
  EXPECT_TRUE(fs::exists(outside.path() / "mine.wav"));
  std::string error;
  EXPECT_TRUE(RecordingSlots::removeFile(inside.path() / "gone.wav", folders, error)) << "already gone is fine";
}

}  // namespace
