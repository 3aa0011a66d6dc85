// The decoder's waits: waitFor() returns once the asked-for job is done, while an earlier job
// still holds a worker; poll() then hands over that job alone, and the other one later. Reading
// ahead takes regular files only and never waits on anything else, and a newer list replaces
// the one still waiting. A discarded clip that others still hold is freed on a worker once
// they let go, never by the last of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/loops/PresetDecoder.h"
#include "platform/audio/Clip.h"
#include "tests/harness/TempDir.h"

using namespace qv::app;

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

TEST(PresetDecoder, ReadsAheadOnlyRegularFilesAndOnlyTheNewestList) {
  qv::test::TempDir dir;
  const std::string file = (dir.path() / "loop.flac").string();
  std::ofstream(file) << "not really audio";
  const std::string pipe = (dir.path() / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string missing = (dir.path() / "gone.flac").string();

  std::mutex mutex;
  std::condition_variable cv;
  bool open = false, held = false;
  PresetDecoder decoder(
      [&](const std::string&, qv::DecodeBudget&) {
        std::unique_lock lock(mutex);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
        return qv::DecodeResult{};
      },
      1);
  decoder.submit({"decode"}, 0);
  {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return held; });
  }
  // The only worker decodes: both lists wait, and the second replaces the first.
  decoder.readAhead({file, file, file, file});
  decoder.readAhead({pipe, missing, file});
  EXPECT_EQ(decoder.filesReadAhead(), 0);
  {
    std::lock_guard lock(mutex);
    open = true;
  }
  cv.notify_all();
  // The pipe has no writer: opening it in the ordinary way would hold the worker (and this
  // wait) forever.
  decoder.waitIdle();
  EXPECT_EQ(decoder.filesReadAhead(), 3);
  // A job handed over after the list is decoded as before.
  const uint64_t later = decoder.submit({"after"}, 0);
  decoder.waitFor(later);
  EXPECT_EQ(decoder.poll().size(), 2u);
  EXPECT_EQ(decoder.filesReadAhead(), 3);
}

TEST(PresetDecoder, ADiscardedClipStillHeldElsewhereIsFreedOnAWorkerAfterTheOthersLetGo) {
  std::mutex mutex;
  std::condition_variable cv;
  std::thread::id freedOn;
  bool freed = false;
  auto clip = std::shared_ptr<qv::Clip>(new qv::Clip("loop", 44100, 2, 44100, false, true), [&](qv::Clip* c) {
    delete c;
    std::lock_guard lock(mutex);
    freedOn = std::this_thread::get_id();
    freed = true;
    cv.notify_all();
  });
  PresetDecoder decoder([](const std::string&, qv::DecodeBudget&) { return qv::DecodeResult{}; }, 1);
  qv::ClipPtr voice = clip;  // as a voice or the retire list holds it
  decoder.discard({std::move(clip)});
  decoder.poll();  // passes the discard on if the lock was busy
  decoder.waitIdle();
  voice.reset();  // the last reference but the worker's
  std::unique_lock lock(mutex);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return freed; }));
  EXPECT_NE(freedOn, std::this_thread::get_id());
}

}  // namespace
