// Keys as the manifests write them, and note names with C4 = 60.
#include <gtest/gtest.h>

#include "app/piano/Scale.h"

using namespace qv::app;

namespace {

TEST(PianoScale, KeysNameTheirSevenPitchClassesAndRoot) {
  struct Case {
    const char* key;
    int root;
    std::array<int, 7> notes;
  };
  // Pitch classes run from the root and wrap after 11. The cases also cover lower case, "min", a
  // bare letter read as major, and Cb, which wraps down to 11.
  const Case cases[] = {
      {"A minor", 9, {9, 11, 0, 2, 4, 5, 7}},  {"F major", 5, {5, 7, 9, 10, 0, 2, 4}},
      {"Eb major", 3, {3, 5, 7, 8, 10, 0, 2}}, {"F# minor", 6, {6, 8, 9, 11, 1, 2, 4}},
      {"bb min", 10, {10, 0, 1, 3, 5, 6, 8}},  {"C", 0, {0, 2, 4, 5, 7, 9, 11}},
      {"B minor", 11, {11, 1, 2, 4, 6, 7, 9}}, {"Cb major", 11, {11, 1, 3, 4, 6, 8, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto s = piano::parseScale(c.key);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->root, c.root);
    int count = 0;
    // Counting all twelve catches extra notes, which the check of the expected ones would miss.
    for (int pc = 0; pc < 12; ++pc) count += s->notes[size_t(pc)];
    EXPECT_EQ(count, 7);
    for (int pc : c.notes) EXPECT_TRUE(s->contains(60 + pc)) << pc;
    EXPECT_TRUE(s->isRoot(c.root + 24));
  }
  // Unknown letters, unknown modes and blank text give no scale instead of a default.
  for (const char* bad : {"", "H minor", "A dorian", "minor", "  "}) EXPECT_FALSE(piano::parseScale(bad)) << bad;
}

// The octave is the note number divided by 12, less one: 107 is 8 * 12 + 11, hence B7, and 0 falls
// in octave -1.
TEST(PianoScale, NoteNamesCountOctavesFromMiddleC) {
  EXPECT_EQ(piano::noteName(60), "C4");
  EXPECT_EQ(piano::noteName(61), "C#4");
  EXPECT_EQ(piano::noteName(24), "C1");
  EXPECT_EQ(piano::noteName(107), "B7");
  EXPECT_EQ(piano::noteName(0), "C-1");
}

}  // namespace
