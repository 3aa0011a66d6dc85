// The one ring under the command ring, the MIDI queues and the recorder: a batch goes in whole
// or not at all, also across the end of the slots; and with the producer and the consumer on
// two threads every item arrives once, in order, and no batch is ever seen in part.
#include "platform/engine/SpscRing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(SpscRing, ABatchGoesInWholeOrNotAtAllAcrossTheWrap) {
  qv::SpscRing<int> ring(8);
  const std::array<int, 5> five{1, 2, 3, 4, 5};
  ASSERT_TRUE(ring.pushAll(five));
  EXPECT_FALSE(ring.pushAll(five)) << "three free slots take no batch of five";
  EXPECT_EQ(ring.freeSpace(), 3u);
  EXPECT_EQ(ring.available(), 5u);
  std::array<int, 8> out{};
  ASSERT_EQ(ring.popInto(out.data(), 4), 4u);
  EXPECT_EQ(out[3], 4);
  // Slots 5..7 and 0..1: the batch wraps and reads back in order.
  ASSERT_TRUE(ring.pushAll(five));
  ASSERT_EQ(ring.available(), 6u);
  EXPECT_EQ(ring.at(0), 5);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ring.at(1 + i), five[i]);
  ring.consume(6);
  int one = 0;
  EXPECT_FALSE(ring.pop(one));
  EXPECT_EQ(ring.freeSpace(), 8u);
}

TEST(SpscRing, TwoThreadsSeeEveryItemOnceInOrderAndBatchesWhole) {
  // Batches of 1..7 numbered items; the consumer checks order and that a batch it begins to
  // read is there whole (the batch's first item carries its size).
  struct Item {
    uint32_t n;
    uint32_t batch;
  };
  qv::SpscRing<Item> ring(64);
  constexpr uint32_t kItems = 200000;
  std::thread producer([&] {
    uint32_t n = 0;
    std::vector<Item> batch;
    while (n < kItems) {
      const uint32_t size = std::min<uint32_t>(1 + n % 7, kItems - n);
      batch.clear();
      for (uint32_t i = 0; i < size; ++i) batch.push_back({n + i, i == 0 ? size : 0});
      while (!ring.pushAll(batch)) std::this_thread::yield();
      n += size;
    }
  });
  uint32_t expected = 0;
  bool whole = true;
  while (expected < kItems) {
    const size_t ready = ring.available();
    if (ready == 0) {
      std::this_thread::yield();
      continue;
    }
    const Item& first = ring.at(0);
    if (first.batch == 0 || first.batch > ready) whole = false;
    for (size_t i = 0; i < ready; ++i) ASSERT_EQ(ring.at(i).n, expected + i);
    expected += uint32_t(ready);
    ring.consume(ready);
  }
  producer.join();
  EXPECT_TRUE(whole) << "the consumer saw part of a batch";
}

// The checked build keeps its asserts, so a caller that breaks a stated precondition stops
// there (a ring whose capacity is no power of two would map positions to the wrong slots).
TEST(SpscRingDeathTest, ACapacityThatIsNoPowerOfTwoStopsTheCheckedBuild) {
#if defined(NDEBUG) && defined(__SANITIZE_ADDRESS__)
  FAIL() << "the sanitizer build compiles its asserts out";
#elif defined(NDEBUG)
  GTEST_SKIP() << "asserts are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(qv::SpscRing<int> ring(12), "power of two");
#endif
}

}  // namespace
