#include "app/recording/RecordingWriter.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <system_error>

#include "platform/log/Log.h"

namespace qv::app::recording {
namespace {
// Samples the writer takes from the ring at a time (stereo frames × 2).
constexpr size_t kChunkSamples = 8192;
// How often an idle writer looks at the ring again. The ring holds seconds, so this only
// bounds the delay of the disk behind the music.
constexpr auto kIdleWait = std::chrono::milliseconds(10);
}  // namespace

RecordingWriter::~RecordingWriter() {
  // An owner that wants the result calls finish() itself; here only the log can be told.
  if (!isOpen()) return;
  const Result result = finish();
  if (!result.error.empty()) log::error("Recording: " + result.error);
}

bool RecordingWriter::open(const std::filesystem::path& path, int sampleRate, std::string& error,
                           uint64_t maxDataBytes) {
  if (isOpen()) {
    error = "a recording is already being written";
    return false;
  }
  wav::WavWriter::Format format;
  format.sampleRate = sampleRate;
  format.maxDataBytes = maxDataBytes;
  if (!file_.create(path, format, wav::WavWriter::Existing::Refuse)) {
    error = file_.error();
    return false;
  }
  path_ = path;
  sampleRate_ = sampleRate;
  // At least the ring's seconds, rounded up to the power of two the ring takes.
  const size_t ringSamples =
      std::bit_ceil(static_cast<size_t>(kRingSeconds * sampleRate_) * wav::kWavChannels);
  ring_ = std::make_unique<SampleRing>(ringSamples);
  floats_.assign(kChunkSamples, 0.f);
  written_.store(0);
  dropped_.store(0);
  error_.clear();
  stop_.store(false);
  failed_.store(false);
  thread_ = std::thread([this] { run(); });
  accepting_.store(true, std::memory_order_seq_cst);
  return true;
}

void RecordingWriter::push_rt(const float* interleaved, int frames, int channels) {
  assert(channels == wav::kWavChannels && frames >= 0 && (interleaved || frames == 0));
  // The flag pair makes finish() safe without a lock: either this block sees accepting_
  // false, or finish() sees inPush_ true and waits until the copy is done.
  inPush_.store(true, std::memory_order_seq_cst);
  if (accepting_.load(std::memory_order_seq_cst)) {
    const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (!ring_->push_rt(interleaved, n)) dropped_.fetch_add(1, std::memory_order_relaxed);
  }
  inPush_.store(false, std::memory_order_release);
}

RecordingWriter::Result RecordingWriter::finish() {
  Result result;
  if (!isOpen()) return result;
  accepting_.store(false, std::memory_order_seq_cst);
  while (inPush_.load(std::memory_order_seq_cst)) std::this_thread::yield();
  {
    std::lock_guard lock(wakeMutex_);
    stop_.store(true, std::memory_order_release);
  }
  wake_.notify_one();
  thread_.join();
  result.dataBytes = written_.load();
  result.droppedBlocks = dropped_.load();
  result.error = error_;
  result.ok = error_.empty();
  if (!error_.empty()) {
    // Even after a failed write the header matches what reached the disk, so the file plays.
    std::string repairError;
    const int64_t data = wav::repairWavFile(path_, sampleRate_, repairError);
    if (data >= 0) {
      result.dataBytes = static_cast<uint64_t>(data);
      result.ok = true;
    } else {
      log::error("Recording: " + repairError);
    }
  }
  if (result.droppedBlocks > 0)
    log::warning("Recording: the disk fell behind and " + std::to_string(result.droppedBlocks) +
                 " blocks of audio were dropped");
  ring_.reset();
  return result;
}

void RecordingWriter::run() {
  bool warnedDrop = false;
  for (;;) {
    const bool stopping = stop_.load(std::memory_order_acquire);
    const size_t n = failed_.load() ? 0 : ring_->pop(floats_.data(), floats_.size());
    if (n > 0) {
      if (!writeSamples(n)) continue;
      if (!warnedDrop && dropped_.load(std::memory_order_relaxed) > 0) {
        warnedDrop = true;
        log::warning("Recording: the writer fell behind; audio is being dropped");
      }
      continue;
    }
    if (stopping || failed_.load()) break;
    std::unique_lock lock(wakeMutex_);
    wake_.wait_for(lock, kIdleWait, [this] { return stop_.load(std::memory_order_acquire); });
  }
  // The final header, fsync and close. When the disk does not confirm the file, the
  // recording may not survive a power cut: the user is told, as for a failed write.
  if (!file_.finish()) stopWriting(file_.error());
}

bool RecordingWriter::writeSamples(size_t count) {
  if (file_.write(floats_.data(), count)) {
    written_.store(file_.dataBytes(), std::memory_order_release);
    return true;
  }
  written_.store(file_.dataBytes(), std::memory_order_release);
  stopWriting(file_.full() ? "the recording reached the largest size a WAV file can hold" : file_.error());
  return false;
}

void RecordingWriter::stopWriting(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  failed_.store(true, std::memory_order_release);
}

}  // namespace qv::app::recording
