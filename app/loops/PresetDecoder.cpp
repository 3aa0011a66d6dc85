#include "app/loops/PresetDecoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/files/Files.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

namespace qv::app {

PresetDecoder::PresetDecoder(FileDecoder decodeFile, int workers, bool lowPriority)
    : decodeFile_(std::move(decodeFile)), lowPriority_(lowPriority) {
  if (workers <= 0) {
    // One core stays for the main and audio threads; more than four workers gain little on
    // a preset of a few dozen files and would crowd the machine while the mix plays.
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    workers = std::clamp(cores - 1, 1, 4);
  }
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { run(); });
}

PresetDecoder::~PresetDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

uint64_t PresetDecoder::submit(std::vector<std::string> files, int64_t budgetSamples) {
  const uint64_t ticket = nextTicket_++;
  Work w;
  w.job.ticket = ticket;
  w.job.budget = std::make_shared<qv::DecodeBudget>(std::max<int64_t>(budgetSamples, 0));
  w.job.results.resize(files.size());
  w.job.files = std::move(files);
  w.remaining = w.job.files.size();
  if (w.remaining == 0) {
    collected_.push_back(std::move(w.job));
  } else {
    outbox_.push_back(std::move(w));
  }
  ++pending_;
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) handOver();
  return ticket;
}

void PresetDecoder::discard(std::vector<qv::ClipPtr> clips) {
  for (auto& c : clips) outDiscards_.push_back(std::move(c));
  if (outDiscards_.empty()) return;
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) handOver();
}

void PresetDecoder::readAhead(std::vector<std::string> files) {
  // Taken from the back by the workers: reversed, the first file is read first.
  std::reverse(files.begin(), files.end());
  outReadAhead_ = std::move(files);
  readAheadWaiting_ = true;
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) handOver();
}

int PresetDecoder::filesReadAhead() {
  std::lock_guard lock(mutex_);
  return readAheadCount_;
}

void PresetDecoder::returnFreedMemory() {
  outTrim_ = true;
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) handOver();
}

void PresetDecoder::handOver() {
  if (outbox_.empty() && outDiscards_.empty() && !readAheadWaiting_ && !outTrim_) return;
  trim_ = trim_ || outTrim_;
  outTrim_ = false;
  queue_.splice(queue_.end(), outbox_);
  for (auto& c : outDiscards_) discarded_.push_back(std::move(c));
  outDiscards_.clear();
  if (readAheadWaiting_) {
    readAhead_.swap(outReadAhead_);
    outReadAhead_.clear();
    readAheadWaiting_ = false;
  }
  wake_.notify_all();
}

void PresetDecoder::readIntoCache(const std::string& file) {
  // Only a regular file is opened (a sound pack is outside input), without waiting.
  const int fd = qv::files::openRegularFile(file);
  if (fd < 0) return;
#ifdef __linux__
  // The kernel reads the file in the background; the call itself does not wait for the disk.
  posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
#endif
  close(fd);
}

std::vector<PresetDecoder::Job> PresetDecoder::poll() {
  std::vector<Job> out;
  out.swap(collected_);
  if (pending_ > static_cast<int>(out.size()) || !outbox_.empty() || !outDiscards_.empty() || readAheadWaiting_ ||
      outTrim_) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock.owns_lock()) {
      handOver();
      for (auto& job : done_) out.push_back(std::move(job));
      done_.clear();
    }
  }
  pending_ -= static_cast<int>(out.size());
  return out;
}

void PresetDecoder::waitIdle() {
  std::unique_lock lock(mutex_);
  handOver();
  idle_.wait(lock, [this] { return queue_.empty() && readAhead_.empty() && reading_ == 0; });
  for (auto& job : done_) collected_.push_back(std::move(job));
  done_.clear();
}

void PresetDecoder::waitFor(uint64_t ticket) {
  if (ticket == 0) return;
  auto collectedHas = [&] {
    return std::any_of(collected_.begin(), collected_.end(), [&](const Job& j) { return j.ticket == ticket; });
  };
  if (collectedHas()) return;
  std::unique_lock lock(mutex_);
  handOver();
  // Done once no queued job carries the ticket: a ticket never handed over (or already
  // returned by poll) waits for nothing.
  idle_.wait(lock, [&] {
    return std::none_of(queue_.begin(), queue_.end(), [&](const Work& w) { return w.job.ticket == ticket; });
  });
  for (auto& job : done_) collected_.push_back(std::move(job));
  done_.clear();
}

void PresetDecoder::run() {
#ifdef __linux__
  // A decode may take a core for a while; the frame and the audio come first, so the workers
  // run at the lowest priority (on Linux the nice value is per thread).
  if (lowPriority_) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!discarded_.empty() || trim_) {
      // A clip a voice or the engine's retire list still holds is kept until this is its
      // last reference: dropped here, the main thread would free its samples, and giving
      // megabytes back to the system there waits for the page faults of the decoding
      // workers (measured: tens of waits in the frame that frees a preset).
      std::vector<qv::ClipPtr> letGo;
      for (auto& c : discarded_) {
        if (!c) continue;
        const bool kept = std::any_of(held_.begin(), held_.end(), [&](const qv::ClipPtr& h) { return h == c; });
        if (c.use_count() > 1 && !kept)
          held_.push_back(std::move(c));
        else
          letGo.push_back(std::move(c));
      }
      discarded_.clear();
      const bool trim = trim_;
      trim_ = false;
      lock.unlock();
      letGo.clear();
      // What was left free in the heap goes back when asked (the clips' samples are
      // mappings of their own, returned as they are freed). Not after every discard: the
      // trim holds each arena's lock a while, the main thread's too.
#if defined(__GLIBC__)
      if (trim) malloc_trim(0);
#else
      static_cast<void>(trim);
#endif
      lock.lock();
      continue;
    }
    {
      std::vector<qv::ClipPtr> letGo;
      for (auto& c : held_) {
        if (c.use_count() == 1) letGo.push_back(std::move(c));
      }
      if (!letGo.empty()) {
        std::erase(held_, nullptr);
        lock.unlock();
        letGo.clear();
        lock.lock();
        continue;
      }
    }
    // The oldest job that still has a file no worker took.
    auto it =
        std::find_if(queue_.begin(), queue_.end(), [](const Work& w) { return w.next < w.job.files.size(); });
    if (stopping_) return;
    if (it == queue_.end()) {
      if (!readAhead_.empty()) {
        const std::string file = std::move(readAhead_.back());
        readAhead_.pop_back();
        ++reading_;
        lock.unlock();
        readIntoCache(file);
        lock.lock();
        --reading_;
        ++readAheadCount_;
        if (readAhead_.empty() && reading_ == 0) idle_.notify_all();
        continue;
      }
      // Clips held for others are looked at again a few times a second.
      if (held_.empty())
        wake_.wait(lock);
      else
        wake_.wait_for(lock, std::chrono::milliseconds(50));
      continue;
    }
    Work& work = *it;
    const size_t index = work.next++;
    const std::string file = work.job.files[index];
    const std::shared_ptr<qv::DecodeBudget> budget = work.job.budget;
    lock.unlock();
    qv::DecodeResult result = decodeFile_(file, *budget);
    lock.lock();
    work.job.results[index] = std::move(result);
    if (--work.remaining == 0) {
      done_.push_back(std::move(work.job));
      queue_.erase(it);
      // Waiters for one ticket as well as for all of them look again.
      idle_.notify_all();
    }
  }
}

}  // namespace qv::app
