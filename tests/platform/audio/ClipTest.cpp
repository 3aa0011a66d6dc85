// Clips and the registry's release of unreferenced clips.
#include "platform/audio/ClipRegistry.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv::test {
namespace {

TEST(Clip, ReadsAndWritesWrapAroundTheEnd) {
  ClipPtr clip = Clip::create("c", 4, 2, 8000);
  ASSERT_TRUE(clip);
  EXPECT_DOUBLE_EQ(clip->length(), 0.0005);
  const std::vector<float> in = {1, 2, 3, 4, 5, 6};  // three frames from frame 3
  ASSERT_TRUE(clip->setData(in, 3));
  std::vector<float> all(8);
  ASSERT_TRUE(clip->getData(all, 0));
  EXPECT_EQ(all, (std::vector<float>{3, 4, 5, 6, 0, 0, 1, 2}));
  std::vector<float> lap(10);  // five frames from frame 6 (= 2): runs over the end twice
  ASSERT_TRUE(clip->getData(lap, 6));
  EXPECT_EQ(lap, (std::vector<float>{0, 0, 1, 2, 3, 4, 5, 6, 0, 0}));
  clip->setName("renamed");
  EXPECT_EQ(clip->name(), "renamed");
}

// A compact clip stores what is written rounded to 16 bits, clamped to the 16-bit range (a
// value that is not a number becomes silence), and reads it back as s / 32768.
TEST(Clip, ACompactClipRoundsToSixteenBits) {
  ClipPtr clip = Clip::createCompact("c", 4, 2, 44100);
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->compact());
  EXPECT_EQ(clip->samples(), nullptr);
  EXPECT_EQ(clip->storageBytes(), 16u);
  const float q = 1.0f / 32768;
  const std::vector<float> in = {0.5f, -1.0f, 1.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 0.4f * q,
                                 0.6f * q, -0.25f};
  ASSERT_TRUE(clip->setData(in, 0));
  std::vector<float> out(8);
  ASSERT_TRUE(clip->getData(out, 0));
  EXPECT_EQ(out, (std::vector<float>{0.5f, -1.0f, 32767 * q, -1.0f, 0.0f, 0.0f, q, -0.25f}));
  EXPECT_EQ(clip->compactSamples()[2], 32767);
  clip->shorten(2);
  EXPECT_EQ(clip->storageBytes(), 8u);
  EXPECT_EQ(Clip::createCompact("x", 10, 9, 44100), nullptr);
}

TEST(Clip, BadArgumentsGiveNoClip) {
  EXPECT_EQ(Clip::create("x", -1, 1, 44100), nullptr);
  EXPECT_EQ(Clip::create("x", 10, 0, 44100), nullptr);
  EXPECT_EQ(Clip::create("x", 10, 1, 10), nullptr);
  EXPECT_EQ(Clip::create("x", int64_t(1) << 40, 1, 44100), nullptr);
  ClipPtr empty = Clip::create("x", 0, 1, 44100);
  ASSERT_TRUE(empty);
  std::vector<float> buf(4);
  EXPECT_FALSE(empty->getData(buf, 0));
  EXPECT_FALSE(Clip::create("x", 4, 1, 44100)->getData(buf, -1));
}

TEST(ClipRegistry, ReleasesOnlyClipsNothingElseHolds) {
  ClipRegistry registry;
  ClipPtr kept = registry.create("kept", 10, 1, 44100);
  std::weak_ptr<Clip> dropped = registry.create("dropped", 10, 1, 44100);
  registry.adopt(Clip::create("adopted", 10, 1, 44100));
  registry.adopt(kept);  // a duplicate is ignored
  EXPECT_EQ(registry.size(), 3u);
  EXPECT_EQ(registry.find("kept"), kept);
  EXPECT_EQ(registry.releaseUnreferenced(), 2u);
  EXPECT_TRUE(dropped.expired());
  EXPECT_EQ(registry.size(), 1u);
  kept.reset();
  EXPECT_EQ(registry.releaseUnreferenced(), 1u);
}

}  // namespace
}  // namespace qv::test
