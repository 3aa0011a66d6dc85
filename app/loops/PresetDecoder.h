// Decodes the clip files of presets on worker threads, so that a preset change never stalls
// a frame: the main thread hands over a list of files (one job), the workers decode them with
// one call of the per-file decoder each, and the main thread collects finished jobs with
// poll() once a frame. Jobs are decoded in the order they were handed over; the files of one
// job are spread over the workers, which run at the lowest priority. The workers also free
// the clips the main thread lets go of.
//
// Files of presets that may be asked for next (the neighbours of the current one) can be
// handed over to be read ahead (readAhead): a worker with no file left to decode has the
// system read them into its file cache, which costs the process no memory, so a later decode
// of them does not wait for the disk.
//
// The main thread never waits for a worker, not even for the lock they share: a worker at
// the lowest priority may be off the processor while it holds it. What the main thread hands
// over waits on its side until the lock is free, and finished jobs come with the next poll.
//
// Threads: submit, readAhead, returnFreedMemory, discard, poll, pending, waitIdle, waitFor and the destructor on the main thread;
// the per-file decoder runs on the worker threads and must be safe there.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/DecodeBudget.h"
#include <memory>

namespace qv::app {

class PresetDecoder {
 public:
  // Decodes one file, taking its samples from the job's allowance (shared by the job's files).
  using FileDecoder = std::function<qv::DecodeResult(const std::string& path, qv::DecodeBudget& budget)>;

  struct Job {
    uint64_t ticket = 0;
    std::vector<std::string> files;
    std::vector<qv::DecodeResult> results;  // one per file, in order
    std::shared_ptr<qv::DecodeBudget> budget;
  };

  // workers = 0: a few, fitting the machine's cores. lowPriority: the workers give way to
  // every other thread (a live run, where the frame and the audio come first); an offline
  // render, which waits for its decodes, runs them at the normal priority.
  explicit PresetDecoder(FileDecoder decodeFile, int workers = 0, bool lowPriority = true);
  // Stops after the files in progress; jobs not finished are dropped.
  ~PresetDecoder();
  PresetDecoder(const PresetDecoder&) = delete;
  PresetDecoder& operator=(const PresetDecoder&) = delete;

  // Hands a list of files over, whose decoded samples may take `budgetSamples` in all;
  // returns the job's ticket (never 0).
  uint64_t submit(std::vector<std::string> files, int64_t budgetSamples);
  // Hands files over to be read into the system's file cache when no decode waits (the
  // previous list still waiting is replaced: only the newest neighbours matter). Anything
  // but a regular file is left alone.
  void readAhead(std::vector<std::string> files);
  // Files read ahead so far, refused ones included (for tests).
  int filesReadAhead();
  // Has a worker give the memory the heap holds free back to the system (malloc_trim).
  void returnFreedMemory();
  // Hands clips over for a worker to free, so that freeing their samples (many megabytes)
  // does not cost a frame: one that a voice or the engine's retire list still holds is kept
  // until the others have let go of it (looked at a few times a second), then freed there.
  void discard(std::vector<qv::ClipPtr> clips);
  // The jobs finished since the last call, oldest first (also passes on what submit and
  // discard left waiting for the lock).
  std::vector<Job> poll();
  // Jobs handed over and not yet returned by poll().
  int pending() const { return pending_; }
  // Blocks until every job handed over is finished (and the files to read ahead are read);
  // the next poll() returns them. Only for
  // runs whose audio clock stands still while the main thread works: offline renders, tests.
  void waitIdle();
  // Blocks until the job with this ticket is finished (the next poll() returns it, with
  // whatever else finished by then); jobs handed over later or earlier may still run. For
  // the same runs as waitIdle(), when only one job's result is needed now.
  void waitFor(uint64_t ticket);

 private:
  struct Work {
    Job job;
    size_t next = 0;       // first file no worker took yet
    size_t remaining = 0;  // files not decoded yet
  };

  void run();
  // On a worker, without the lock.
  static void readIntoCache(const std::string& file);
  // With the lock held: moves what waits on the main thread's side to the workers.
  void handOver();

  FileDecoder decodeFile_;
  // Main thread only.
  std::list<Work> outbox_;
  std::vector<qv::ClipPtr> outDiscards_;
  std::vector<std::string> outReadAhead_;
  bool readAheadWaiting_ = false;  // outReadAhead_ holds a list not handed over yet
  bool outTrim_ = false;
  std::vector<Job> collected_;
  uint64_t nextTicket_ = 1;
  int pending_ = 0;
  // Shared under the lock.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::list<Work> queue_;  // a list: workers keep pointers into jobs they decode
  std::vector<Job> done_;
  std::vector<qv::ClipPtr> discarded_;
  std::vector<qv::ClipPtr> held_;  // discarded clips others still hold: freed here once they let go
  std::vector<std::string> readAhead_;  // files to read ahead, taken from the back
  int readAheadCount_ = 0;
  int reading_ = 0;  // files being read ahead now
  bool trim_ = false;
  bool stopping_ = false;
  bool lowPriority_ = true;
  std::vector<std::thread> threads_;
};

}  // namespace qv::app
