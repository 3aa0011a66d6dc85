// The decoder's waits: waitFor() returns once the asked-for job is done, while an earlier job
// still holds a worker; poll() then hands over that job alone, and the other one later.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "app/loops/PresetDecoder.h"

namespace {

TEST(PresetDecoder, WaitForReturnsWithItsJobWhileAnEarlierJobIsStillDecoding) {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false, held = false;
  PresetDecoder decoder(
      [&](const std::string& path, qv::DecodeBudget&) {
        if (path == "slow") {
          std::unique_lock lock(mutex);
          held = true;
          cv.notify_all();
          cv.wait(lock, [&] { return open; });
        }
        return qv::DecodeResult{};
      },
      2);
  const uint64_t slow = decoder.submit({"slow"}, 0);
  {
    // The slow file is in a worker's hands before the next job is handed over.
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return held; });
  }
  const uint64_t fast = decoder.submit({"fast", "fast"}, 0);
  decoder.waitFor(fast);
  decoder.waitFor(fast);  // a second wait for a finished job returns at once
  decoder.waitFor(0);
  std::vector<PresetDecoder::Job> done = decoder.poll();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].ticket, fast);
  EXPECT_EQ(done[0].results.size(), 2u);
  EXPECT_EQ(decoder.pending(), 1);
  decoder.waitFor(fast);  // already collected: nothing to wait for

  {
    std::lock_guard lock(mutex);
    open = true;
  }
  cv.notify_all();
  decoder.waitFor(slow);
  done = decoder.poll();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].ticket, slow);
  EXPECT_EQ(decoder.pending(), 0);
}

}  // namespace
