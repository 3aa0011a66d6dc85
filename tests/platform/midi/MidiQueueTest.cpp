/*
 * Tests the MIDI queue between one writer and one reader, first on a single thread at its limit
 * and then with two threads at full speed. Messages are numbered, so a lost, repeated or swapped
 * one shows up as a mismatch at its index.
 */
#include "platform/midi/MidiQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using qv::midi::MidiMessage;
using qv::midi::MidiQueue;

// Spreads i over channel, note and velocity: 2049 gives channel 1, note 0, velocity 1. Values
// repeat only after 16 * 128 * 128 = 262144, more than the 200000 sent below.
MidiMessage numbered(int i) { return MidiMessage::noteOn(i % 16, (i / 16) % 128, (i / 2048) % 128); }

TEST(MidiQueue, AFullQueueDropsAndCountsWithoutTouchingWhatItHolds) {
  MidiQueue q(8);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(q.push_rt(numbered(i)));
  EXPECT_FALSE(q.push_rt(numbered(8)));
  EXPECT_FALSE(q.push_rt(numbered(9)));
  EXPECT_EQ(q.dropped(), 2u);
  MidiMessage m;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(q.pop(m));
    EXPECT_EQ(m, numbered(i));
  }
  EXPECT_FALSE(q.pop(m));
  // Room again after the reader caught up, across the wrap of the slots.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(q.push_rt(numbered(100 + i)));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(q.pop(m));
    EXPECT_EQ(m, numbered(100 + i));
  }
}

TEST(MidiQueue, AWriterThreadAndTheReaderKeepEveryMessageInOrder) {
  MidiQueue q(64);  // small, so the writer laps the ring many times
  constexpr int kCount = 200000;
  std::thread writer([&q] {
    for (int i = 0; i < kCount; ++i) {
      while (!q.push_rt(numbered(i))) std::this_thread::yield();
    }
  });
  MidiMessage m;
  // No increment here: i moves on only after a message was taken and compared, so an empty queue
  // is tried again for the same number.
  for (int i = 0; i < kCount;) {
    if (!q.pop(m)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(m, numbered(i)) << "message " << i;
    ++i;
  }
  writer.join();
  EXPECT_FALSE(q.pop(m));
}

}  // namespace
